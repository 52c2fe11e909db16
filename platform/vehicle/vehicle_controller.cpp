#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/process_reset.h"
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
}

void VehicleController::onDisable() {
  if (gPlayerVehicle.get() == this) gPlayerVehicle.reset();
  starting_ = false;
  shifting_ = false;
}

engine::Rigidbody* VehicleController::body() const { return getComponent<engine::Rigidbody>(); }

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

float VehicleController::gearRatio(int gear) const {
  // First and reverse pull hardest; each higher gear trades pull for speed.
  return 1.0f / (1.0f + 0.45f * static_cast<float>(std::max(gear, 0)));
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
  for (Wheel& w : wheels) {
    if (!w.collider || !w.visual) continue;
    glm::vec3 p;
    glm::quat r;
    w.collider->getWorldPose(p, r);
    w.visual->setPositionAndRotation(p, r);
  }
}

void VehicleController::autoShift(const DriveInput& pedals) {
  if (!semiAutomaticGear || shifting_ || neutralGear) return;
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
    const float share = rpm_ / maxEngineRPM;
    if (share > 0.85f && currentGear < gearCount - 1) startGearChange(currentGear + 1);
    if (share < 0.35f && currentGear > 0) startGearChange(currentGear - 1);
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
  applyWheels(engine::Time::deltaTime());
}

void VehicleController::applyWheels(float dt) {
  const float kmh = speed();
  const float absKmh = std::abs(kmh);
  const int gear = currentGear;
  const float gearTop = topSpeed * static_cast<float>(std::max(gear, 0) + 1) /
                        static_cast<float>(std::max(gearCount, 1));
  rpm_ = std::min(maxEngineRPM,
                  minEngineRPM + absKmh / std::max(gearTop, 1.0f) * (maxEngineRPM - minEngineRPM));
  if (!engineRunning) rpm_ = 0.0f;

  const bool canDrive = engineRunning && !neutralGear && !shifting_ && absKmh < topSpeed;
  float torque = canDrive ? maxEngineTorque * gearRatio(gear) * input_.throttle : 0.0f;
  if (gear < 0) torque = -torque;
  // Past the top speed the engine brakes, so it is never exceeded for long.
  float brake = input_.brake * maxBrakeTorque;
  if (absKmh > topSpeed) brake = std::max(brake, maxBrakeTorque * std::min(1.0f, absKmh - topSpeed));
  if (!engineRunning && input_.throttle <= 0.0f) brake = std::max(brake, maxBrakeTorque * kParkingBrakeShare);
  if (input_.handbrake) brake = maxBrakeTorque;

  // Steering eases toward the input and tightens at speed, like a heavy truck.
  const float limit = maxSteerAngle * (1.0f - 0.65f * std::min(absKmh / std::max(topSpeed, 1.0f), 1.0f));
  const float wanted = input_.steer * limit;
  const float stepDeg = steerSpeed * dt;
  steer_ += std::clamp(wanted - steer_, -stepDeg, stepDeg);

  int driven = 0;
  for (const Wheel& w : wheels) {
    const bool powered = wheelDrive == DriveWheels::All || (wheelDrive == DriveWheels::Front) == w.front;
    driven += (w.collider && powered) ? 1 : 0;
  }
  for (Wheel& w : wheels) {
    if (!w.collider) continue;
    const bool powered = wheelDrive == DriveWheels::All || (wheelDrive == DriveWheels::Front) == w.front;
    w.collider->motorTorque = powered && driven > 0 ? torque / static_cast<float>(driven) : 0.0f;
    w.collider->brakeTorque = brake / static_cast<float>(std::max<std::size_t>(wheels.size(), 1));
    w.collider->steerAngle = w.front ? steer_ : 0.0f;
  }
}

}  // namespace vehicle
