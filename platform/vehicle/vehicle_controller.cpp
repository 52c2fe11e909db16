#include "platform/vehicle/vehicle_controller.h"

#include "platform/vehicle/parking_hold.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/process_reset.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "platform/vehicle/vehicle_settings.h"

namespace vehicle {

namespace {
engine::Ref<VehicleController> gPlayerVehicle;
engine::ProcessResetEntry reset([] { gPlayerVehicle.reset(); });

constexpr float kMsToKmh = 3.6f;
// Below this speed a held brake at standstill selects reverse, as a
// semi-automatic gearbox does.
constexpr float kStandstillKmh = 1.0f;
// A parked truck with its engine off holds still.
constexpr float kParkingBrakeShare = 0.3f;
constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;
// The handbrake's hold on the rear axle, as a share of the service brake.
constexpr float kHandbrakeLock = 3.0f;
// Steering lock lost toward this speed, as power steering and a driver do.
constexpr float kSteerLossAtSpeed = 0.6f;
constexpr float kSteerLossKmh = 90.0f;
// The cab's lean: spring (1/s²) and damper (1/s) of the lean, a cap on the
// acceleration it follows (bumps and contacts spike it) and on the angle.
constexpr float kLeanStiffness = 60.0f;
constexpr float kLeanDamping = 9.0f;
constexpr float kLeanAccelLimit = 12.0f;
constexpr float kMaxLeanDeg = 7.0f;

float axisOrKey(const char* axis, std::initializer_list<const char*> keys) {
  float v = engine::Input::getAxis(axis);
  for (const char* k : keys) {
    if (engine::Input::getKey(k)) v = 1.0f;
  }
  return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

VehicleController* VehicleController::currentPlayerVehicle() { return gPlayerVehicle.get(); }

void VehicleController::onEnable() {
  if (isPlayerVehicle) gPlayerVehicle = this;
  // A truck taken out of the world (hidden while the trailer couples, or
  // placed anew) comes back parked, not with the speed it left with.
  if (engine::Rigidbody* rb = body()) {
    rb->setVelocity(glm::vec3(0.0f));
    rb->setAngularVelocity(glm::vec3(0.0f));
  }
  lastVelocity_ = glm::vec3(0.0f);
  roll_ = pitch_ = rollRate_ = pitchRate_ = 0.0f;
}

void VehicleController::onDisable() {
  if (gPlayerVehicle.get() == this) gPlayerVehicle.reset();
  starting_ = false;
  shifting_ = false;
}

engine::Rigidbody* VehicleController::body() const {
  if (engine::Rigidbody* rb = body_.get()) return rb;
  engine::Rigidbody* rb = getComponent<engine::Rigidbody>();
  body_ = rb;
  return rb;
}

float VehicleController::speed() const {
  const engine::Rigidbody* rb = body();
  if (!rb) return 0.0f;
  return glm::dot(rb->velocity(), transform().forward()) * kMsToKmh;
}

void VehicleController::startEngine() {
  if (engineRunning || starting_) return;
  if (!gameObject().activeInHierarchy()) {
    engineRunning = true;
    return;
  }
  startSequence("crank", crank());
}

engine::Sequence VehicleController::crank() {
  starting_ = true;
  co_await engine::waitSeconds(engineStartDuration);
  starting_ = false;
  engineRunning = true;
}

void VehicleController::startGearChange(int gear) {
  const int target = std::clamp(gear, -1, std::max(0, gearCount - 1));
  if (target != gear) {
    engine::Log::warning("VehicleController on '" + name() + "': no gear " + std::to_string(gear) +
                         ", using " + std::to_string(target));
  }
  stopSequence("shift");
  if (!gameObject().activeInHierarchy()) {
    currentGear = target;
    shifting_ = false;
    return;
  }
  startSequence("shift", shift(target));
}

engine::Sequence VehicleController::shift(int gear) {
  shifting_ = true;
  co_await engine::waitSeconds(gearChangeDuration);
  currentGear = gear;
  shifting_ = false;
}

DriveInput VehicleController::readPlayerControls() const {
  DriveInput in;
  if (settings().controllerType == ControllerType::Keyboard) {
    in.throttle = axisOrKey("Gas", {"up", "w"});
    in.brake = axisOrKey("Brake", {"down", "s"});
    float steer = engine::Input::getAxis("Steer");
    if (engine::Input::getKey("left") || engine::Input::getKey("a")) steer -= 1.0f;
    if (engine::Input::getKey("right") || engine::Input::getKey("d")) steer += 1.0f;
    in.steer = std::clamp(steer, -1.0f, 1.0f);
    in.handbrake = engine::Input::getKey("space");
  } else {
    // The on-screen controls of every mobile scheme feed the same axes.
    in.throttle = std::clamp(engine::Input::getAxis("Gas"), 0.0f, 1.0f);
    in.brake = std::clamp(engine::Input::getAxis("Brake"), 0.0f, 1.0f);
    in.steer = std::clamp(engine::Input::getAxis("Steer"), -1.0f, 1.0f);
    in.handbrake = engine::Input::getAxis("Handbrake") > 0.5f;
  }
  return in;
}

void VehicleController::update() {
  // The tyres and the leaning body only show.
  if (unseen()) return;
  for (Wheel& w : wheels) {
    if (!w.collider || !w.visual) continue;
    glm::vec3 p;
    glm::quat r;
    w.collider->getWorldPose(p, r);
    w.visual->setPositionAndRotation(p, r);
  }
  if (engine::Transform* sprung = sprungBody.get()) {
    // Nose up turns about -X, a lean to the right about -Z.
    sprung->setLocalRotation(engine::quatFromEuler({-pitch_, 0.0f, -roll_}));
  }
}

void VehicleController::autoShift(const DriveInput& pedals) {
  if (!semiAutomaticGear || shifting_ || neutralGear || !engineRunning) return;
  const float kmh = speed();
  // The pedals as the driver presses them: forward is the gas of the forward
  // gears, back is their brake. Held at a standstill, each picks its direction.
  const bool stopped = std::abs(kmh) < kStandstillKmh;
  const bool forwardOnly = pedals.throttle > 0.1f && pedals.brake < 0.1f;
  const bool backOnly = pedals.brake > 0.1f && pedals.throttle < 0.1f;
  if (currentGear >= 0 && stopped && backOnly) {
    startGearChange(-1);
  } else if (currentGear < 0 && stopped && forwardOnly) {
    startGearChange(0);
  } else if (currentGear >= 0) {
    const int wanted = std::min(drivetrain.chooseGear(currentGear, kmh / kMsToKmh, pedals.throttle),
                                forwardGearCount() - 1);
    if (wanted != currentGear && wanted >= 0) startGearChange(wanted);
  }
}

void VehicleController::fixedUpdate() {
  const DriveInput pedals = source_ ? source_->read() : readPlayerControls();
  // The gear is chosen from the pedals as pressed, before they are read as
  // gas and brake for that gear.
  autoShift(pedals);
  input_ = pedals;
  // In reverse the pedals swap: "forward" brakes, "back" drives.
  if (currentGear < 0) std::swap(input_.throttle, input_.brake);
  const float dt = engine::Time::deltaTime();
  applyWheels(dt);
  applyAirDrag();
  // The lean only shows (update() puts it on the sprung body).
  if (!engine::Runtime::currentIsUnseen()) leanBody(dt);
  holdOnHandbrake(dt);
}

void VehicleController::holdOnHandbrake(float dt) {
  engine::Rigidbody* rb = body();
  if (!rb || !input_.handbrake) return;
  // The handbrake locks the rear axles; they hold what they stand on.
  std::vector<const engine::WheelCollider*>& locked = locked_;
  locked.clear();
  float radius = 0.0f;
  for (const Wheel& w : wheels) {
    if (w.front || !w.collider) continue;
    locked.push_back(w.collider.get());
    if (radius <= 0.0f) radius = w.collider->radius;
  }
  if (locked.empty()) return;
  holdParked(*rb, transform(), locked, dt, kHandbrakeLock * maxBrakeTorque / std::max(radius, 0.1f));
}

float VehicleController::tyreSlide() const {
  float most = 0.0f;
  for (const Wheel& w : wheels) {
    if (w.collider && w.collider->isGrounded()) most = std::max(most, w.collider->slide());
  }
  return most;
}

void VehicleController::applyAirDrag() {
  engine::Rigidbody* rb = body();
  if (!rb) return;
  const glm::vec3 v = rb->velocity();
  const float speedMs = glm::length(v);
  if (speedMs < 0.1f) return;
  rb->addForce(-v * (0.5f * kAirDensity * resistance.dragArea * speedMs));
}

void VehicleController::leanBody(float dt) {
  engine::Rigidbody* rb = body();
  if (!rb || dt <= 0.0f) return;
  const glm::vec3 v = rb->velocity();
  const glm::vec3 accel = (v - lastVelocity_) / dt;
  lastVelocity_ = v;
  const engine::Transform& t = transform();
  // A turn pushes the body to the outside, braking dips the nose.
  const float lateral = std::clamp(glm::dot(accel, t.right()), -kLeanAccelLimit, kLeanAccelLimit);
  const float lengthwise = std::clamp(glm::dot(accel, t.forward()), -kLeanAccelLimit, kLeanAccelLimit);
  const float rollTarget = -lateral * rollPerAcceleration;
  const float pitchTarget = lengthwise * pitchPerAcceleration;
  // Springs and dampers of the cab: a little overshoot, settled in a second.
  auto spring = [dt](float& angle, float& rate, float target) {
    const float acc = kLeanStiffness * (target - angle) - kLeanDamping * rate;
    rate += acc * dt;
    angle = std::clamp(angle + rate * dt, -kMaxLeanDeg, kMaxLeanDeg);
  };
  spring(roll_, rollRate_, rollTarget);
  spring(pitch_, pitchRate_, pitchTarget);
}

void VehicleController::applyWheels(float dt) {
  const float kmh = speed();
  const float absKmh = std::abs(kmh);
  const float speedMs = kmh / kMsToKmh;
  const int gear = std::clamp(currentGear, -1, std::max(forwardGearCount() - 1, 0));

  // The limiter eases the gas off over the last two km/h.
  float throttle = input_.throttle * std::clamp((topSpeed - absKmh) / 2.0f, 0.0f, 1.0f);
  const bool engaged = engineRunning && !neutralGear && !shifting_;
  Drivetrain::Output out = drivetrain.step(gear, speedMs, throttle, engaged, maxEngineRPM);
  rpm_ = engineRunning ? out.rpm : 0.0f;
  load_ = engineRunning ? throttle : 0.0f;
  const float torque = engineRunning ? out.wheelTorque : 0.0f;

  float brake = input_.brake * maxBrakeTorque;
  // Past the top speed the retarder holds the truck back, so it is never exceeded for long.
  if (absKmh > topSpeed) brake = std::max(brake, maxBrakeTorque * std::min(1.0f, absKmh - topSpeed));
  if (!engineRunning && input_.throttle <= 0.0f) brake = std::max(brake, maxBrakeTorque * kParkingBrakeShare);

  // Steering eases toward the input, and a heavy truck steers less at speed.
  const float limit = maxSteerAngle * (1.0f - kSteerLossAtSpeed * std::min(absKmh / kSteerLossKmh, 1.0f));
  const float wanted = input_.steer * limit;
  const float stepDeg = steerSpeed * dt;
  steer_ += std::clamp(wanted - steer_, -stepDeg, stepDeg);

  int driven = 0;
  int rear = 0;
  const auto powered = [this](const Wheel& w) {
    return wheelDrive == DriveWheels::All || (wheelDrive == DriveWheels::Front) == w.front;
  };
  for (const Wheel& w : wheels) {
    if (!w.collider) continue;
    driven += powered(w) ? 1 : 0;
    rear += w.front ? 0 : 1;
  }
  const float count = static_cast<float>(std::max<std::size_t>(wheels.size(), 1));
  const engine::Rigidbody* rb = body();
  const float weightPerWheel = (rb ? rb->mass() : 0.0f) * kGravity / count;
  for (Wheel& w : wheels) {
    if (!w.collider) continue;
    engine::WheelCollider& c = *w.collider;
    const bool drives = powered(w) && driven > 0;
    c.motorTorque = drives ? torque / static_cast<float>(driven) : 0.0f;
    float wheelBrake = brake / count + resistance.rollingCoefficient * weightPerWheel * c.radius;
    if (drives && engineRunning) wheelBrake += out.dragTorque / static_cast<float>(driven);
    // The handbrake locks the rear axle.
    if (input_.handbrake && !w.front && rear > 0) wheelBrake = std::max(wheelBrake, kHandbrakeLock * maxBrakeTorque / static_cast<float>(rear));
    c.brakeTorque = wheelBrake;
    c.steerAngle = w.front ? steer_ : 0.0f;
  }
}

}  // namespace vehicle
