#pragma once

#include <glm/glm.hpp>

#include "scenes/content/gameplay_content.h"

namespace scenes {

// The steepest climb a hill may give the road: a loaded truck still pulls
// away on it from a standstill (real roads keep under 8-10%).
constexpr float kSteepestGrade = 0.10f;

// A hill's steepest grade (rise over run) on its flank.
float hillGrade(const HillContent& hill);
// The smallest radius that keeps a hill of `height` within kSteepestGrade.
float hillRadiusFor(float height);

// The height of the level's ground at (x, z): the sum of its hills. The road
// and everything placed on the route stand on it; the land's own hills away
// from the road rise from it.
float groundHeight(const LevelContent& level, glm::vec2 xz);
// A point given above the ground (content's heights) in world coordinates.
glm::vec3 onLevelGround(const LevelContent& level, const glm::vec3& aboveGround);

}  // namespace scenes
