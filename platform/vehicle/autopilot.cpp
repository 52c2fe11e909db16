#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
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

// Giving way: a mover within this much of the rig's line ahead is on it
// (half a van, half the rig and a margin), and meets the rig where the two
// come closer along it than half a van and the margin.
constexpr float kMoverReach = 2.5f;     // metres: half a van
constexpr float kRigHalfWidth = 1.3f;
constexpr float kCrossingMargin = 1.5f;
constexpr float kNoseAhead = 4.0f;        // metres from the truck's origin to its bumper
constexpr float kTailBehind = 4.0f;       // and to its tail, without a trailer
constexpr float kTrailerOverhang = 7.5f;  // a trailer's tail beyond its centre
constexpr float kForeseeSeconds = 14.0f;
constexpr float kForeseeStep = 0.2f;
constexpr float kTimeMargin = 1.0f;  // seconds either side of where the rig will be
// The rig is taken to gather speed up to its cruise between these two
// rates, m/s²: the slower says when its tail is clear, the quicker when its
// bumper may arrive.
constexpr float kSlowGain = 1.5f;
constexpr float kQuickGain = 3.0f;
constexpr float kWaitDecel = 2.0f;   // m/s² of braking to stop short of a mover's track
constexpr float kCommitted = 1.0f;   // metres: a bumper this near a mover's track drives on
constexpr float kLookFar = 60.0f;    // metres of the line ahead that are watched
constexpr float kNowhere = 1e9f;

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Metres covered in `t` seconds from `speed`, gathering `gain` m/s² up to `top`.
float covered(float speed, float gain, float top, float t) {
  if (t <= 0.0f) return speed * t;
  const float rising = std::min(t, (top - speed) / gain);
  return speed * rising + 0.5f * gain * rising * rising + top * (t - rising);
}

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
  givingWay_ = false;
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

void Autopilot::giveWayTo(engine::Rigidbody& body, Track track, TopSpeed topSpeed) {
  if (track) movers_.push_back({body, std::move(track), std::move(topSpeed)});
}

namespace {

// The moments looked ahead, counted up as the look-ahead always has been.
const std::vector<float>& foreseenMoments() {
  static const std::vector<float> moments = [] {
    std::vector<float> out;
    for (float t = 0.0f; t <= kForeseeSeconds; t += kForeseeStep) out.push_back(t);
    return out;
  }();
  return moments;
}

}  // namespace

// The rig is taken to keep to its line, gathering speed from its present
// one up to its cruise. A mover meets it when, at some moment, the mover is on that line
// ahead of the bumper and within the stretch the rig then covers, bumper to
// tail, a little sooner or later. Then the rig brakes to stop short of the
// nearest place ahead where they would meet; a rig too close to stop short
// of it drives on out of the way.
float Autopilot::giveWaySpeed(const VehicleController& v, glm::vec2 heading) {
  float most = cruiseSpeed;
  if (movers_.empty()) return most;
  const glm::vec3 at3 = v.transform().position();
  const glm::vec2 at(at3.x, at3.z);
  float tail = kTailBehind;
  if (const Trailer* trailer = hitchedTrailer(v)) {
    const glm::vec3 t = trailer->transform().position();
    tail = glm::distance(at, glm::vec2(t.x, t.z)) + kTrailerOverhang;
  }
  const float now = std::max(v.speed() / 3.6f, 0.0f), top = std::max(cruiseSpeed / 3.6f, now);
  const float band = kMoverReach + kRigHalfWidth + kCrossingMargin;
  const float reach = kMoverReach + kCrossingMargin;
  const std::vector<float>& moments = foreseenMoments();
  for (const Mover& m : movers_) {
    const engine::Rigidbody* body = m.body.get();
    if (!body || !body->inWorld()) continue;
    // The moments before the mover could reach the watched stretch of the
    // line (with a metre for rounding) are not foretold; nor is a mover
    // that cannot reach it in the time looked ahead.
    std::size_t from = 0;
    if (m.topSpeed) {
      const glm::vec3 there = body->transform().position();
      const glm::vec2 rel = glm::vec2(there.x, there.z) - at;
      const float along = glm::dot(rel, heading);
      const float off = std::max(std::abs(cross2(heading, rel)) - band, 0.0f);
      const float beyond = std::max({kNoseAhead - along, along - kLookFar, 0.0f});
      const float away = std::sqrt(off * off + beyond * beyond) - 1.0f;
      const float speed = std::abs(m.topSpeed());
      // The moments count up and the speed is not negative, so the reach
      // grows moment by moment: the first that gets there is found halving.
      from = static_cast<std::size_t>(
          std::partition_point(moments.begin(), moments.end(), [&](float t) { return speed * t < away; }) -
          moments.begin());
      if (from == moments.size()) continue;
    }
    float meets = kNowhere;  // along the line, the nearest place ahead where it meets the rig
    float first = kNowhere;  // and the nearest where it will be on the line at all
    const std::span<const float> ahead = std::span(moments).subspan(from);
    m.track(ahead, foreseen_);
    for (std::size_t k = 0; k < ahead.size() && k < foreseen_.size(); ++k) {
      const float t = ahead[k];
      const glm::vec3 p3 = foreseen_[k];
      const glm::vec2 rel = glm::vec2(p3.x, p3.z) - at;
      if (std::abs(cross2(heading, rel)) > band) continue;
      const float along = glm::dot(rel, heading);
      if (along < kNoseAhead || along > kLookFar) continue;
      first = std::min(first, along);
      const float tailThen = covered(now, kSlowGain, top, t - kTimeMargin) - tail - reach;
      const float noseThen = covered(now, kQuickGain, top, t + kTimeMargin) + kNoseAhead + reach;
      if (along >= tailThen && along <= noseThen) meets = std::min(meets, along);
    }
    if (meets == kNowhere) continue;
    // Short of every place the mover goes over, so the tail stands clear of
    // its track too; else short of where they would meet. Past the line to
    // stop at but not yet on the track: stop now.
    float stopIn = first - kNoseAhead - reach;
    if (stopIn < kCommitted - reach) stopIn = meets - kNoseAhead - reach;
    if (stopIn < kCommitted - reach) continue;
    givingWay_ = true;
    most = std::min(most, std::sqrt(2.0f * kWaitDecel * std::max(stopIn - 1.0f, 0.0f)) * 3.6f);
  }
  return most;
}

void Autopilot::driveForward(VehicleController& v, float angle, float distance) {
  if (v.currentGear < 0 && !v.changingGear() && v.speed() > -1.0f) v.startGearChange(0);
  next_.steer = std::clamp(angle / glm::radians(30.0f), -1.0f, 1.0f);
  // Slow for sharp turns and for the last metres before the point.
  const float turnFactor = 1.0f - 0.6f * std::min(std::abs(angle) / glm::radians(60.0f), 1.0f);
  const float approach = std::clamp(distance / 25.0f, 0.35f, 1.0f);
  glm::vec3 to = target_ - v.transform().position();
  const glm::vec2 heading = glm::length(glm::vec2(to.x, to.z)) > 1e-3f ? glm::normalize(glm::vec2(to.x, to.z))
                                                                      : glm::vec2(0.0f, 1.0f);
  const float wanted = std::min(cruiseSpeed * turnFactor * approach, giveWaySpeed(v, heading));
  const float kmh = v.speed();
  if (givingWay_ && wanted < 1.0f && kmh < 2.0f) {
    next_.handbrake = true;  // waiting at the crossing
    return;
  }
  if (v.currentGear < 0) {
    next_.throttle = 1.0f;  // the forward pedal brakes the reverse, then drives on
  } else if (kmh < wanted) {
    next_.throttle = std::clamp((wanted - kmh) / 8.0f, 0.15f, 1.0f);
  } else if (givingWay_ && kmh > wanted + 1.0f) {
    next_.brake = std::clamp((kmh - wanted) / 5.0f, 0.3f, 1.0f);  // a stop line ahead: brake firmly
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
