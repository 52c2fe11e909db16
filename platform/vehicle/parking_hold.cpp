#include "platform/vehicle/parking_hold.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"

namespace vehicle {

namespace {
// The push along `axis` that stops `rolling` and cancels `pull` this step,
// as far as `most` newtons go.
glm::vec3 holdAlong(const glm::vec3& axis, float mass, float rolling, float pull, float dt, float most) {
  return axis * std::clamp(-mass * (rolling / dt + pull), -most, most);
}
}  // namespace

void holdParked(engine::Rigidbody& body, const engine::Transform& t,
                std::span<const engine::WheelCollider* const> brakedWheels, float dt, float brakeForce) {
  if (dt <= 0.0f || brakeForce <= 0.0f) return;
  glm::vec3 ground(0.0f);
  for (const engine::WheelCollider* w : brakedWheels) {
    if (w && w->isGrounded()) ground += w->groundNormal();
  }
  if (glm::length(ground) < 1e-3f) return;
  ground = glm::normalize(ground);
  // The heading laid on the ground, the way the tyres would roll, and the
  // way across it, which their sideways grip holds.
  glm::vec3 along = t.forward() - ground * glm::dot(t.forward(), ground);
  if (glm::length(along) < 1e-3f) return;
  along = glm::normalize(along);
  const glm::vec3 across = glm::cross(ground, along);
  const glm::vec3 v = body.velocity();
  const float rolling = glm::dot(v, along);
  const float sliding = glm::dot(v, across);
  if (std::abs(rolling) > kParkedBelowMs || std::abs(sliding) > kParkedBelowMs) return;
  const glm::vec3 g = engine::Physics::gravity();
  const float m = body.mass();
  body.addForce(holdAlong(along, m, rolling, glm::dot(g, along), dt, brakeForce) +
                holdAlong(across, m, sliding, glm::dot(g, across), dt, brakeForce));
}

}  // namespace vehicle
