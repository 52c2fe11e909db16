#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "scenes/content/gameplay_content.h"

namespace scenes {

// A box seen from above: centre (x, z), heading in degrees, width and depth.
struct Footprint {
  glm::vec2 centre{0.0f};
  float heading = 0.0f;
  glm::vec2 size{0.0f};
};

// Whether two footprints share any ground (touching edges do not count).
bool overlaps(const Footprint& a, const Footprint& b);

// A checkpoint's gate faces the way the route arrives: from the checkpoint
// before it, or from the trailer point for the first.
float checkpointHeading(const LevelContent& level, std::size_t i);

// The size of the level's finish volume: its own, or the shared one.
glm::vec3 finishVolume(const LevelContent& level, const TriggerSizesContent& triggers);

// Refuses a level whose volumes cannot work: a trigger inside a fatal
// obstacle (the truck would fail on reaching it) or two triggers sharing
// ground (one entry would count for both). One line each, at its JSON path.
void checkLevelShape(const JsonReader& level, const LevelContent& content, const TriggerSizesContent& triggers);

}  // namespace scenes
