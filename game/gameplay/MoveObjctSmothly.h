#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace game {

// Glides its object toward a target (plus an offset) at a steady speed.
class MoveObjctSmothly : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float speed = 5.0f;
  glm::vec3 offset{0.0f};

  void update() override;

  // One step of at most maxStep from `from` toward `to`, landing on it.
  static glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep);
};

}  // namespace game
