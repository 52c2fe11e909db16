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
  // The same step, the way from `from` to `to` measured already: its
  // length and its direction (the way over its length, unused when the
  // length is under a micrometre), for many steps along one way.
  struct Way {
    float length = 0.0f;
    glm::vec3 direction{0.0f};
  };
  static Way Measure(const glm::vec3& from, const glm::vec3& to);
  static glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, const Way& way, float maxStep) {
    if (way.length <= maxStep || way.length < 1e-6f) return to;
    return from + way.direction * maxStep;
  }
};

}  // namespace game
