#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/trailer.h"

namespace vehicle {

namespace {
// Gains of the bay reversal, degrees per metre and degrees per degree.
// Each loop is a few times slower than the one inside it, so none rings.
constexpr float kLookAhead = 12.0f;    // metres: the trailer aims at the axis this far on
constexpr float kHeadingGain = 2.0f;   // wanted hitch angle per degree of trailer heading error
constexpr float kFoldGain = 3.5f;      // steering per degree of hitch angle error
constexpr float kMostTurn = 30.0f;     // the trailer's heading error it may take on the way in
constexpr float kMostFold = 32.0f;     // the hitch angle it may ask for
constexpr float kBayArrive = 0.3f;     // metres out of the bay that count as in
constexpr float kBayDepth = 4.0f;      // metres about the bay's centre that are in it
// A truck's wheelbase over its trailer's kingpin-to-tandem length: the
// steering that holds a hitch angle steady while backing.
constexpr float kHoldRatio = 0.55f;

float headingDegrees(const engine::Transform& t) {
  const glm::vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

float wrapDegrees(float d) { return std::remainder(d, 360.0f); }

const Trailer* hitchedTrailer(const VehicleController& v) {
  const Trailer* trailer = v.trailer.get();
  return trailer && trailer->hitched() ? trailer : nullptr;
}
}  // namespace

void Autopilot::setTarget(const glm::vec3& point) {
  target_ = point;
  hasTarget_ = true;
  bay_ = false;
}

void Autopilot::backInto(const glm::vec3& centre, float heading) {
  target_ = centre;
  hasTarget_ = true;
  bay_ = true;
  bayHeading_ = heading;
}

void Autopilot::clearTarget() {
  hasTarget_ = false;
  bay_ = false;
}

glm::vec3 Autopilot::referencePoint(const VehicleController& v) const {
  const Trailer* trailer = hitchedTrailer(v);
  glm::vec3 p = trailer ? trailer->transform().position() : v.transform().position();
  p.y = target_.y;
  return p;
}

float Autopilot::outOfBay(const VehicleController& v) const {
  const glm::vec3 p = referencePoint(v);
  const float h = glm::radians(bayHeading_);
  return (p.x - target_.x) * std::sin(h) + (p.z - target_.z) * std::cos(h);
}

bool Autopilot::arrived() const {
  const VehicleController* v = vehicle.get();
  if (!v || !hasTarget_) return false;
  if (bay_) {
    // In: at the bay's centre along its axis and near the axis, not merely beyond it.
    const float out = outOfBay(*v);
    return out < kBayArrive && out > -kBayDepth && glm::distance(target_, referencePoint(*v)) < kBayDepth;
  }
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
  if (bay_) {
    backIntoBay(*v);
    return;
  }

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
  // Backing, the rear goes the way the wheels point.
  const float back = std::atan2(local.x, -local.z);
  next_.steer = std::clamp(back / glm::radians(30.0f), -1.0f, 1.0f);
  // A trailer folds when backed: steer to keep it straight behind.
  if (const Trailer* trailer = v.trailer.get(); trailer && trailer->hitched()) {
    next_.steer = std::clamp(-trailer->articulation() / 15.0f, -1.0f, 1.0f);
  }
  holdReverseSpeed(v, reverseSpeed);
}

void Autopilot::holdReverseSpeed(VehicleController& v, float wanted) {
  const float kmh = v.speed();
  if (v.currentGear >= 0 && !v.changingGear() && kmh < 1.0f) v.startGearChange(-1);
  if (v.currentGear >= 0) {
    next_.brake = 1.0f;  // the back pedal brakes the roll forward; at rest it picks reverse
  } else if (-kmh < wanted) {
    next_.brake = std::clamp((wanted + kmh) / 4.0f, 0.2f, 1.0f);  // the back pedal drives
  } else if (-kmh > wanted + 2.0f) {
    next_.throttle = 0.3f;
  }
}

// Three loops, outer to inner: the trailer's distance off the bay's axis
// sets the heading it should back along; its heading error sets the hitch
// angle that turns it there; the hitch angle error sets the steering, on top
// of the steering that holds that hitch angle steady.
void Autopilot::backIntoBay(VehicleController& v) {
  const Trailer* trailer = hitchedTrailer(v);
  const float h = glm::radians(bayHeading_);
  const glm::vec3 fwd(std::sin(h), 0.0f, std::cos(h)), right(fwd.z, 0.0f, -fwd.x);
  if (!trailer) {
    const glm::vec3 to = target_ - v.transform().position();
    driveBackward(v, v.transform().inverseTransformDirection(glm::normalize(to + glm::vec3(0, 1e-4f, 0))));
    return;
  }
  const glm::vec3 off = trailer->transform().position() - target_;
  const float lateral = glm::dot(off, right);
  const float along = glm::dot(off, fwd);
  const float error = wrapDegrees(headingDegrees(trailer->transform()) - bayHeading_);
  // Backing, the trailer drifts to its own left of the axis when it points right of it.
  const float wantTurn = std::clamp(glm::degrees(std::atan2(lateral, kLookAhead)), -kMostTurn, kMostTurn);
  const float wantFold = std::clamp(kHeadingGain * (wantTurn - error), -kMostFold, kMostFold);
  const float fold = trailer->articulation();
  const float hold = -glm::degrees(std::atan(kHoldRatio * std::sin(glm::radians(wantFold))));
  const float steer = hold + kFoldGain * (wantFold - fold);
  next_.steer = std::clamp(steer / v.maxSteerAngle, -1.0f, 1.0f);
  // Slow for the last metres and while the hitch is far from where it should be.
  const float care = std::clamp(along / 10.0f, 0.4f, 1.0f) * (std::abs(wantFold - fold) > 15.0f ? 0.6f : 1.0f);
  holdReverseSpeed(v, reverseSpeed * care);
}

}  // namespace vehicle
