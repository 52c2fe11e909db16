#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "platform/vehicle/drive_input.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {

// Drives a vehicle toward a point at a chosen speed, starting the engine and
// choosing gears itself: headless play and tests drive levels with it.
class Autopilot : public engine::Behaviour, public InputSource {
 public:
  engine::Ref<VehicleController> vehicle;
  float cruiseSpeed = 35.0f;    // km/h
  float arriveDistance = 4.0f;  // metres: closer than this counts as there
  // A point this close behind is backed up to rather than turned around for.
  float reverseWithin = 25.0f;
  float reverseSpeed = 6.0f;  // km/h

  void setTarget(const glm::vec3& point);
  // Backs the hitched trailer into a bay: the trailer's centre to `centre`,
  // the rig facing out of the bay along `heading` (degrees). Steers on the
  // hitch angle, as a driver does; without a trailer it backs the truck.
  void backInto(const glm::vec3& centre, float heading);
  void clearTarget();
  // Backing into a bay.
  bool backingIn() const { return bay_; }
  bool hasTarget() const { return hasTarget_; }
  bool arrived() const;
  // Backing up to the target this step.
  bool reversing() const { return reversing_; }

  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  DriveInput read() override { return next_; }

 private:
  glm::vec3 target_{0.0f};
  bool hasTarget_ = false;
  void driveForward(VehicleController& v, float angle, float distance);
  void driveBackward(VehicleController& v, const glm::vec3& local);
  void backIntoBay(VehicleController& v);
  // How far the reference point (the trailer's centre, or the truck's) still
  // stands out of the bay, along its axis.
  float outOfBay(const VehicleController& v) const;
  glm::vec3 referencePoint(const VehicleController& v) const;
  void holdReverseSpeed(VehicleController& v, float kmh);

  bool bay_ = false;
  float bayHeading_ = 0.0f;

  DriveInput next_;
  bool reversing_ = false;
};

}  // namespace vehicle
