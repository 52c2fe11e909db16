#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/trailer.h"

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
  v->neutralGear = false;

  const engine::Transform& t = v->transform();
  glm::vec3 to = target_ - t.position();
  to.y = 0.0f;
  const float distance = glm::length(to);
  const glm::vec3 local = t.inverseTransformDirection(to / std::max(distance, 1e-3f));
  // Signed angle to the target in the truck's own frame; right is positive.
  const float angle = std::atan2(local.x, local.z);
  // Close behind: back up to it, as a driver would, rather than loop round.
  const bool behind = std::abs(angle) > glm::radians(110.0f) && distance < reverseWithin;
  // Once backing, keep at it until the point is no longer behind.
  reversing_ = behind || (reversing_ && std::abs(angle) > glm::radians(90.0f));
  if (reversing_) {
    driveBackward(*v, local);
  } else {
    driveForward(*v, angle, distance);
  }
}

void Autopilot::driveForward(VehicleController& v, float angle, float distance) {
  if (v.currentGear < 0 && !v.changingGear() && v.speed() > -1.0f) v.startGearChange(0);
  next_.steer = std::clamp(angle / glm::radians(30.0f), -1.0f, 1.0f);
  // Slow for sharp turns and for the last metres before the point.
  const float turnFactor = 1.0f - 0.6f * std::min(std::abs(angle) / glm::radians(60.0f), 1.0f);
  const float approach = std::clamp(distance / 25.0f, 0.35f, 1.0f);
  const float wanted = cruiseSpeed * turnFactor * approach;
  const float kmh = v.speed();
  if (v.currentGear < 0) {
    next_.throttle = 1.0f;  // the forward pedal brakes the reverse, then drives on
  } else if (kmh < wanted) {
    next_.throttle = std::clamp((wanted - kmh) / 8.0f, 0.15f, 1.0f);
  } else if (kmh > wanted + 3.0f) {
    next_.brake = std::clamp((kmh - wanted) / 15.0f, 0.1f, 1.0f);
  }
}

void Autopilot::driveBackward(VehicleController& v, const glm::vec3& local) {
  if (v.currentGear >= 0 && !v.changingGear() && v.speed() < 1.0f) v.startGearChange(-1);
  // Backing, the rear goes the way the wheels point.
  const float back = std::atan2(local.x, -local.z);
  next_.steer = std::clamp(back / glm::radians(30.0f), -1.0f, 1.0f);
  // A trailer folds when backed: steer to keep it straight behind.
  if (const Trailer* trailer = v.trailer.get(); trailer && trailer->hitched()) {
    next_.steer = std::clamp(-trailer->articulation() / 15.0f, -1.0f, 1.0f);
  }
  const float kmh = v.speed();
  if (v.currentGear >= 0) {
    next_.brake = 1.0f;  // the back pedal brakes the roll forward; at rest it picks reverse
  } else if (-kmh < reverseSpeed) {
    next_.brake = std::clamp((reverseSpeed + kmh) / 4.0f, 0.2f, 1.0f);  // the back pedal drives
  } else if (-kmh > reverseSpeed + 2.0f) {
    next_.throttle = 0.3f;
  }
}

}  // namespace vehicle
