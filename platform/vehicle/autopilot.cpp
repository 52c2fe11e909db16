#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

void Autopilot::setTarget(const glm::vec3& point) {
  target_ = point;
  hasTarget_ = true;
}

void Autopilot::clearTarget() { hasTarget_ = false; }

bool Autopilot::arrived() const {
  const VehicleController* v = vehicle.get();
  if (!v || !hasTarget_) return false;
  glm::vec3 d = target_ - v->transform().position();
  d.y = 0.0f;
  return glm::length(d) < arriveDistance;
}

void Autopilot::onEnable() {
  if (VehicleController* v = vehicle.get()) v->setInputSource(this);
}

void Autopilot::onDisable() {
  if (VehicleController* v = vehicle.get(); v && v->inputSource() == this) v->setInputSource(nullptr);
}

void Autopilot::fixedUpdate() {
  VehicleController* v = vehicle.get();
  next_ = DriveInput{};
  if (!v) return;
  if (v->inputSource() != this) v->setInputSource(this);
  if (!v->engineRunning) {
    v->startEngine();
    next_.handbrake = true;
    return;
  }
  // Held on the handbrake: a back pedal held at a standstill would engage reverse.
  if (!hasTarget_ || arrived()) {
    next_.handbrake = true;
    return;
  }
  if (v->currentGear < 0 && !v->changingGear()) v->startGearChange(0);
  v->neutralGear = false;

  const engine::Transform& t = v->transform();
  glm::vec3 to = target_ - t.position();
  to.y = 0.0f;
  const float distance = glm::length(to);
  const glm::vec3 local = t.inverseTransformDirection(to / std::max(distance, 1e-3f));
  // Signed angle to the target in the truck's own frame; right is positive.
  const float angle = std::atan2(local.x, local.z);
  next_.steer = std::clamp(angle / glm::radians(30.0f), -1.0f, 1.0f);

  // Slow for sharp turns and for the last metres before the point.
  const float turnFactor = 1.0f - 0.6f * std::min(std::abs(angle) / glm::radians(60.0f), 1.0f);
  const float approach = std::clamp(distance / 25.0f, 0.35f, 1.0f);
  const float wanted = cruiseSpeed * turnFactor * approach;
  const float kmh = v->speed();
  if (kmh < wanted) {
    next_.throttle = std::clamp((wanted - kmh) / 8.0f, 0.15f, 1.0f);
  } else if (kmh > wanted + 3.0f) {
    next_.brake = std::clamp((kmh - wanted) / 15.0f, 0.1f, 1.0f);
  }
}

}  // namespace vehicle
