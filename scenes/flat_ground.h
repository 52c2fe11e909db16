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

  // A tree of boxes over the lines' segments, so distance() measures only
  // the segments whose boxes come near enough to hold the nearest point:
  // the very number measuring them all gives, sooner. Made by index(),
  // which levelFlatGround calls; when the lines have a different number of
  // segments since, every segment is measured. The spots always are.
  void index();

  struct Segment {
    glm::vec2 a{0.0f}, b{0.0f};
  };
  struct Node {
    glm::vec2 lo{0.0f}, hi{0.0f};
    std::uint32_t first = 0;  // a leaf's first segment, or a branch's first of two children
    std::uint32_t count = 0;  // a leaf's segments; 0 for a branch
  };
  std::vector<Segment> segments;  // the lines' segments, in the tree's order
  std::vector<Node> nodes;        // the root first
  std::size_t indexed = 0;        // segments the tree covers

 private:
  // The nearest squared distance, or `best` when nothing is nearer; `any`
  // says whether there was anything to measure.
  float nearest2(glm::vec2 p, float best, bool& any) const;
};

}  // namespace scenes
