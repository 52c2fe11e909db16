#include "scenes/content/level_ground.h"

#include <cmath>

namespace scenes {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// A raised cosine: flat on top and at its foot, steepest halfway, where the
// slope is height * pi / (2 * radius).
float hillGrade(const HillContent& hill) {
  return hill.radius > 0.0f ? std::abs(hill.height) * kPi / (2.0f * hill.radius) : 0.0f;
}

float hillRadiusFor(float height) { return std::abs(height) * kPi / (2.0f * kSteepestGrade); }

float groundHeight(const LevelContent& level, glm::vec2 xz) {
  float y = 0.0f;
  for (const HillContent& h : level.hills) {
    const float d = glm::length(xz - h.at);
    if (h.radius > 0.0f && d < h.radius) y += h.height * 0.5f * (1.0f + std::cos(kPi * d / h.radius));
  }
  return y;
}

glm::vec3 onLevelGround(const LevelContent& level, const glm::vec3& aboveGround) {
  return aboveGround + glm::vec3(0.0f, groundHeight(level, {aboveGround.x, aboveGround.z}), 0.0f);
}

}  // namespace scenes
