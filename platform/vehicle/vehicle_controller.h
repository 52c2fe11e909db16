#pragma once

#include <algorithm>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ref.h"
#include "platform/vehicle/drive_input.h"
#include "platform/vehicle/drivetrain.h"

namespace vehicle {

class Trailer;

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
  int gearCount = 8;
  bool neutralGear = false;
  // Shifts forward gears by itself with the engine speed.
  bool semiAutomaticGear = true;
  float gearChangeDuration = 0.25f;

  float topSpeed = 80.0f;  // km/h: a limiter, never exceeded for long
  // A rev limiter below the engine's own governor; above it, it does nothing.
  float maxEngineRPM = 6000.0f;
  DriveWheels wheelDrive = DriveWheels::Rear;

  // Engine, gears and axle (gearCount follows its ratios when built).
  Drivetrain drivetrain;
  Resistance resistance;
  // Newton-metres of the service brake over all wheels at a full pedal.
  float maxBrakeTorque = 24000.0f;
  float maxSteerAngle = 34.0f;  // degrees
  float steerSpeed = 60.0f;     // degrees per second

  // The cab and body on their springs: the controller leans this transform
  // (when set) by bodyRoll() and bodyPitch().
  engine::Ref<engine::Transform> sprungBody;
  // Degrees of lean per m/s² of sideways and lengthwise acceleration.
  float rollPerAcceleration = 0.55f;
  float pitchPerAcceleration = 0.45f;

  std::vector<Wheel> wheels;
  // The trailer hitched behind, set by the trailer itself.
  engine::Ref<Trailer> trailer;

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
  int forwardGearCount() const { return std::min(gearCount, drivetrain.gearCount()); }
  float engineRPM() const { return rpm_; }
  // Share of the engine's full torque asked for this step, 0..1.
  float engineLoad() const { return load_; }
  // Degrees the sprung body leans: roll positive to the right, pitch
  // positive nose up.
  float bodyRoll() const { return roll_; }
  float bodyPitch() const { return pitch_; }
  // Strongest tyre slide of the wheels on the ground, 0 gripping .. 1 sliding.
  float tyreSlide() const;
  // Gas and brake as the wheels got them this step (the pedals swap in reverse).
  const DriveInput& appliedInput() const { return input_; }

  // nullptr returns to the player's controls.
  void setInputSource(InputSource* source) { source_ = source; }
  InputSource* inputSource() const { return source_; }
  const DriveInput& lastInput() const { return input_; }

 private:
  DriveInput readPlayerControls() const;
  void applyWheels(float dt);
  void applyAirDrag();
  void leanBody(float dt);
  void autoShift(const DriveInput& pedals);
  engine::Sequence crank();
  engine::Sequence shift(int gear);

  // The object's body, looked up again only once the one found is gone
  // (the truck asks for it many times a step).
  engine::Rigidbody* body() const;
  mutable engine::Ref<engine::Rigidbody> body_;
  // On the handbrake and nearly still, the truck holds where it stands.
  void holdOnHandbrake(float dt);
  InputSource* source_ = nullptr;
  DriveInput input_;
  float steer_ = 0.0f;
  float rpm_ = 0.0f;
  float load_ = 0.0f;
  float roll_ = 0.0f;
  float pitch_ = 0.0f;
  float rollRate_ = 0.0f;
  float pitchRate_ = 0.0f;
  glm::vec3 lastVelocity_{0.0f};
  bool starting_ = false;
  bool shifting_ = false;
  std::vector<const engine::WheelCollider*> locked_;  // each step's, kept so a step allocates nothing
};

}  // namespace vehicle
