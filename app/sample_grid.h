#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace app {

// The samples of a line binned in square cells over the line's extent, so
// the question "is any sample of this stretch of the line near a point?"
// looks at the few cells around the point instead of walking the stretch.
// The answer is the one the walk gives: the same distance test on the same
// samples, only the ones that cannot pass it are never looked at.
class SampleGrid {
 public:
  SampleGrid() = default;
  // `reach`: how far questions usually look (cells are twice that or more,
  // so one looks at four cells at most).
  SampleGrid(const std::vector<glm::vec2>& samples, float reach);
  // Whether glm::distance(samples[i], p) < within for some i in
  // first..last (inclusive).
  bool anyWithin(glm::vec2 p, float within, std::size_t first, std::size_t last) const;

  // That test of one sample, glm::distance(s, p) < within, made mostly on
  // squared distances: only a sample about `within` away gets the root.
  class Near {
   public:
    explicit Near(float within);
    float within() const { return within_; }
    bool operator()(glm::vec2 s, glm::vec2 p) const {
      const glm::vec2 d = p - s;
      const float d2 = glm::dot(d, d);
      if (d2 > surelyFar_) return false;
      return d2 < surelyNear_ || glm::distance(s, p) < within_;
    }

   private:
    float within_, surelyNear_, surelyFar_;
  };
  bool anyWithin(glm::vec2 p, const Near& near, std::size_t first, std::size_t last) const;

 private:
  struct Entry {
    std::uint32_t index;
    glm::vec2 at;
  };
  // The cell a coordinate falls in along one axis, clamped to [-1, count]:
  // -1 and count are off the grid.
  int cellOf(float v, float origin, int count) const;

  glm::vec2 origin_{0.0f};
  float cell_ = 1.0f;
  float perCell_ = 1.0f;
  int columns_ = 0, rows_ = 0;
  std::vector<std::uint32_t> start_;  // each cell's first entry; one more at the end
  std::vector<Entry> entries_;        // by cell, each cell's in the line's order
};

}  // namespace app
