#include "platform/vehicle/vehicle_camera.h"

#include <cmath>

#include "engine/time.h"
#include "platform/vehicle/trailer.h"

namespace vehicle {

namespace {
// The rig looks at a point this high above the truck's origin.
constexpr float kLookHeight = 1.5f;
// Share of the truck-to-trailer distance added behind, and metres added up.
constexpr float kTrailerReach = 0.8f;
constexpr float kTrailerRise = 2.5f;
}  // namespace

void VehicleCamera::follow(float t) {
  VehicleController* target = targetVehicle.get();
  if (!target) return;
  const engine::Transform& truck = target->transform();
  glm::vec3 back = truck.forward();
  back.y = 0.0f;
  if (glm::length(back) < 1e-3f) back = glm::vec3(0, 0, 1);
  back = glm::normalize(back);
  // With a trailer hitched the rig stands back over it, so the box behind
  // the cab does not fill the view.
  float distance = tpsDistance;
  float height = tpsHeight;
  if (const Trailer* trailer = target->trailer.get(); trailer && trailer->hitched()) {
    distance += glm::distance(trailer->transform().position(), truck.position()) * kTrailerReach;
    height += kTrailerRise;
  }
  const glm::vec3 desired = truck.position() - back * distance + glm::vec3(0, height, 0);
  const glm::vec3 now = transform().position();
  transform().setPosition(now + (desired - now) * t);
  transform().lookAt(truck.position() + glm::vec3(0, kLookHeight, 0));
}

void VehicleCamera::lateUpdate() {
  if (unseen(engine::Pass::LateUpdate)) return;
  const float dt = engine::Time::deltaTime();
  follow(1.0f - std::exp(-followSharpness * dt));
}

void VehicleCamera::snapToTarget() { follow(1.0f); }

}  // namespace vehicle
