#pragma once

// Every shipped level's road, and the plain walk over its samples that the
// road's quick answers are held to.

#include <cstddef>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "scenes/content/content.h"
#include "scenes/world_look.h"

namespace road_walk {

// Whether a sample from `first` to `last` lies within `within` of `p`.
inline bool walked(const std::vector<glm::vec2>& line, glm::vec2 p, float within, std::size_t first,
                   std::size_t last) {
  for (std::size_t i = first; i <= last && i < line.size(); ++i) {
    if (glm::distance(line[i], p) < within) return true;
  }
  return false;
}

// Each shipped level's road line, sampled a metre apart as the road follower
// samples it; empty when the content does not load.
inline std::vector<std::vector<glm::vec2>> shippedRoadLines() {
  std::vector<std::vector<glm::vec2>> lines;
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  if (!loaded.content) return lines;
  for (const scenes::LevelContent& level : loaded.content->gameplay.levels) {
    lines.push_back(scenes::roadLine(scenes::levelRoute(level), 1.0f, scenes::kRoadExtend).points);
  }
  return lines;
}

}  // namespace road_walk
