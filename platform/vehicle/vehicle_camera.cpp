#include "platform/vehicle/vehicle_camera.h"

#include <cmath>

#include "engine/time.h"

namespace vehicle {

namespace {
// The rig looks at a point this high above the truck's origin.
constexpr float kLookHeight = 1.5f;
}  // namespace

void VehicleCamera::follow(float t) {
  VehicleController* target = targetVehicle.get();
  if (!target) return;
  const engine::Transform& truck = target->transform();
  glm::vec3 back = truck.forward();
  back.y = 0.0f;
  if (glm::length(back) < 1e-3f) back = glm::vec3(0, 0, 1);
  back = glm::normalize(back);
  const glm::vec3 desired = truck.position() - back * tpsDistance + glm::vec3(0, tpsHeight, 0);
  const glm::vec3 now = transform().position();
  transform().setPosition(now + (desired - now) * t);
  transform().lookAt(truck.position() + glm::vec3(0, kLookHeight, 0));
}

void VehicleCamera::lateUpdate() {
  const float dt = engine::Time::deltaTime();
  follow(1.0f - std::exp(-followSharpness * dt));
}

void VehicleCamera::snapToTarget() { follow(1.0f); }

}  // namespace vehicle
