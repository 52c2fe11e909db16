#include "platform/vehicle/parking_hold.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
// Faster than this along the heading the brakes slide rather than hold.
constexpr float kHoldBelowMs = 0.5f;
constexpr float kGravity = 9.81f;
}  // namespace

void holdParked(engine::Rigidbody& body, const engine::Transform& t, float dt, float brakeForce) {
  if (dt <= 0.0f || brakeForce <= 0.0f) return;
  const glm::vec3 forward = t.forward();
  const float rolling = glm::dot(body.velocity(), forward);
  if (std::abs(rolling) > kHoldBelowMs) return;
  const float pull = -kGravity * forward.y;  // gravity's share along the heading
  const float needed = -body.mass() * (rolling / dt + pull);
  body.addForce(forward * std::clamp(needed, -brakeForce, brakeForce));
}

}  // namespace vehicle
