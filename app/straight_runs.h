#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace app {

// A line's samples grouped into straight runs: stretches of at least a few
// samples that all lie within a few centimetres of the chord from the
// stretch's first sample to its last, one after another along it and no
// further apart than the distance asked about. A point close to such a
// chord, and beside the stretch, is then within that distance of one of
// the stretch's samples by a margin far beyond any rounding, so a straight
// segment's points along a straight road need no test one by one: the
// part of the segment that lies close to the chord is worked out once.
class StraightRuns {
 public:
  StraightRuns() = default;
  // `within`: the distance asked about (RoadFollow's keepWithin).
  StraightRuns(const std::vector<glm::vec2>& samples, float within);

  // The points k = kFirst..kLast of `count` even parts of the segment
  // `from`..`to` (point k at glm::mix(from, to, float(k) / count)) that lie
  // surely closer than `within` to some sample in first..last (inclusive),
  // as ranges of k, in order, apart. Points left out may be near too;
  // they need a test.
  struct Ks {
    int first, last;
  };
  void surelyNear(glm::vec2 from, glm::vec2 to, int count, std::size_t first, std::size_t last,
                  std::vector<Ks>& out) const;
  std::size_t runCount() const { return runs_.size(); }

 private:
  struct Run {
    std::size_t first, last;  // its samples
    glm::dvec2 origin, along; // its first sample and the unit chord
    double reach;             // how near its chord a point must be
    std::size_t at;           // its samples' places along the chord, from at_[at]
    double largest;           // its origin's largest coordinate
  };
  std::vector<Run> runs_;
  std::vector<double> at_;  // each run's samples: how far along its chord
  double within_ = 0.0;
};

}  // namespace app
