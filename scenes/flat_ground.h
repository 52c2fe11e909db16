#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace scenes {

// The squared distance from p to the segment a-b (squared, so the nearest
// of many is rooted once).
float segmentDistance2(glm::vec2 p, glm::vec2 a, glm::vec2 b);

// What the land keeps flat: the road's line, the traffic's paths and the
// level's places, within `flatWidth` metres.
struct FlatGround {
  std::vector<std::vector<glm::vec2>> lines;
  std::vector<glm::vec2> spots;
  // How far `p` lies from the nearest of them (1e9 when there is nothing).
  float distance(glm::vec2 p) const;
  // The same answer, sooner when `atMost` (an upper bound on it, such as a
  // neighbour's distance plus the step from there) is close.
  float distance(glm::vec2 p, float atMost) const;
  // The same answer, sooner when the segment `hint` names (an index into
  // `segments`) is near the nearest, as the last answer's is for points met
  // one after another; `hint` is set to this answer's nearest segment.
  float distance(glm::vec2 p, std::uint32_t& hint) const;

  // The lines' segments gathered into runs of a few lying close together
  // (halving the segments along the wider side of their centres), each run
  // with its box, so distance() measures only the segments of runs whose
  // boxes come near enough to hold the nearest point: the very number
  // measuring them all gives, sooner. Testing every run's box one after
  // another costs less than descending a tree of them, whose turns the
  // processor cannot foretell. Made by index(), which levelFlatGround
  // calls; when the lines have a different number of segments since, every
  // segment is measured. The spots always are.
  void index();

  // The points of one row across the land, at `y` (a land is filled row
  // by row): each run's and each segment's gap across the row is worked
  // out once per row, and the runs are met nearest across first, so a point stops at the first
  // run lying too far across to hold anything nearer than what it found.
  class Row {
   public:
    explicit Row(const FlatGround& flat) : flat_(flat) {}
    void at(float y);
    // distance({x, y}): the same number; `hint` as for distance(p, hint).
    float distance(float x, std::uint32_t& hint) const;
    // A number distance({x, y}) cannot exceed: the distance to the segment
    // `hint` names (1e30 when it names none).
    float bound(float x, std::uint32_t hint) const;

   private:
    struct Gap {
      float lo = 0.0f, hi = 0.0f;  // the run's box along the row
      float across2 = 0.0f;        // its squared distance across the row
      std::uint32_t first = 0, count = 0;
    };
    const FlatGround& flat_;
    float y_ = 0.0f;
    std::vector<Gap> gaps_;  // nearest across first
    std::vector<float> across2_;  // each segment's squared gap across the row
  };

  struct Segment {
    Segment(glm::vec2 from, glm::vec2 to);
    glm::vec2 a{0.0f}, b{0.0f};
    // Worked out once: its way from a to b, that way's squared length (the
    // very numbers a measure from a and b works out), and its box, which
    // no point of it lies outside.
    glm::vec2 ab{0.0f};
    float len2 = 0.0f;
    glm::vec2 lo{0.0f}, hi{0.0f};
  };
  struct Run {
    glm::vec2 lo{0.0f}, hi{0.0f};
    std::uint32_t first = 0;  // its first segment
    std::uint32_t count = 0;
  };
  std::vector<Segment> segments;  // the lines' segments, run after run
  std::vector<Run> runs;
  std::size_t indexed = 0;        // segments the runs cover

 private:
  // The nearest squared distance, or `best` when nothing is nearer; `any`
  // says whether there was anything to measure.
  // `hint`, when given, names a segment to measure first and is set to the
  // nearest one found.
  float nearest2(glm::vec2 p, float best, bool& any, std::uint32_t* hint = nullptr) const;
};

}  // namespace scenes
