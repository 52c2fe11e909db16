#include "platform/vehicle/parking_hold.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"

namespace vehicle {

void holdParked(engine::Rigidbody& body, const engine::Transform& t,
                std::span<const engine::WheelCollider* const> brakedWheels, float dt, float brakeForce) {
  if (dt <= 0.0f || brakeForce <= 0.0f) return;
  glm::vec3 ground(0.0f);
  for (const engine::WheelCollider* w : brakedWheels) {
    if (w && w->isGrounded()) ground += w->groundNormal();
  }
  if (glm::length(ground) < 1e-3f) return;
  ground = glm::normalize(ground);
  // The heading laid on the ground: the way the tyres would roll.
  glm::vec3 along = t.forward() - ground * glm::dot(t.forward(), ground);
  if (glm::length(along) < 1e-3f) return;
  along = glm::normalize(along);
  const float rolling = glm::dot(body.velocity(), along);
  if (std::abs(rolling) > kParkedBelowMs) return;
  const float pull = glm::dot(engine::Physics::gravity(), along);
  const float needed = -body.mass() * (rolling / dt + pull);
  body.addForce(along * std::clamp(needed, -brakeForce, brakeForce));
}

}  // namespace vehicle
