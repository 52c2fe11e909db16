#pragma once

// The plain walk over a road's samples that the road's quick answers are
// held to.

#include <cstddef>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace road_walk {

// Whether a sample from `first` to `last` lies within `within` of `p`.
inline bool walked(const std::vector<glm::vec2>& line, glm::vec2 p, float within, std::size_t first,
                   std::size_t last) {
  for (std::size_t i = first; i <= last && i < line.size(); ++i) {
    if (glm::distance(line[i], p) < within) return true;
  }
  return false;
}

}  // namespace road_walk
