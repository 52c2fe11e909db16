#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ref.h"
#include "platform/vehicle/drive_input.h"

namespace vehicle {

enum class DriveWheels { Front, Rear, All };

// One wheel of the controller: the physics wheel, whether it steers, whether
// it is on the front axle, and the visual tyre that follows it.
struct Wheel {
  engine::Ref<engine::WheelCollider> collider;
  bool front = false;
  engine::Ref<engine::Transform> visual;
};

// A truck on a rigid body with raycast wheels: engine, gears, throttle,
// brakes and steering. Drives from the active control scheme unless an
// input source is set.
class VehicleController : public engine::Behaviour {
 public:
  // A vehicle does not drive with its engine off.
  bool engineRunning = true;
  // Seconds the starter cranks before the engine runs.
  float engineStartDuration = 0.8f;
  bool isPlayerVehicle = true;

  // -1 reverse, 0 first, 1.. higher gears.
  int currentGear = 0;
  int gearCount = 6;
  bool neutralGear = false;
  // Shifts forward gears by itself with the engine speed.
  bool semiAutomaticGear = true;
  float gearChangeDuration = 0.25f;

  float topSpeed = 80.0f;  // km/h, never exceeded
  float maxEngineRPM = 6000.0f;
  float minEngineRPM = 800.0f;
  DriveWheels wheelDrive = DriveWheels::Rear;

  float maxEngineTorque = 9000.0f;  // newton-metres at the wheels in first gear
  float maxBrakeTorque = 14000.0f;
  float maxSteerAngle = 32.0f;      // degrees
  float steerSpeed = 90.0f;         // degrees per second

  std::vector<Wheel> wheels;

  // The most recently activated controller marked as the player's.
  static VehicleController* currentPlayerVehicle();

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void fixedUpdate() override;

  // Cranks the engine for engineStartDuration, then it runs.
  void startEngine();
  bool engineStarting() const { return starting_; }
  // The gear-change routine: a short declutch, then the new gear.
  void startGearChange(int gear);
  bool changingGear() const { return shifting_; }

  // Signed speed along the body's forward axis, km/h.
  float speed() const;
  float engineRPM() const { return rpm_; }

  // nullptr returns to the player's controls.
  void setInputSource(InputSource* source) { source_ = source; }
  InputSource* inputSource() const { return source_; }
  const DriveInput& lastInput() const { return input_; }

 private:
  DriveInput readPlayerControls() const;
  void applyWheels(float dt);
  void autoShift(const DriveInput& pedals);
  float gearRatio(int gear) const;
  engine::Sequence crank();
  engine::Sequence shift(int gear);

  engine::Rigidbody* body() const;
  InputSource* source_ = nullptr;
  DriveInput input_;
  float steer_ = 0.0f;
  float rpm_ = 0.0f;
  bool starting_ = false;
  bool shifting_ = false;
};

}  // namespace vehicle
