#pragma once

#include <functional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/physics/rigidbody.h"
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
  // Gives way to a mover (a kinematic body going its own way) whose places
  // at each of `seconds` from now `track` foretells into `out`: driving
  // forward, it slows or waits short of the mover's track while the mover
  // would be there as the rig passes. A body that leaves the world is
  // passed over.
  using Track = std::function<void(std::span<const float> seconds, std::vector<glm::vec3>& out)>;
  // `topSpeed`, when given, says the fastest the mover goes now (m/s): it
  // then keeps within that speed times the seconds looked ahead of where
  // it stands, so one that cannot come near the rig's line ahead in that
  // time is not foretold at all, and one that can is foretold only from
  // the first moment it could be there.
  using TopSpeed = std::function<float()>;
  void giveWayTo(engine::Rigidbody& body, Track track, TopSpeed topSpeed = {});
  void clearMovers() { movers_.clear(); }
  std::size_t moverCount() const { return movers_.size(); }
  // Backing into a bay.
  bool backingIn() const { return bay_; }
  bool hasTarget() const { return hasTarget_; }
  bool arrived() const;
  // Backing up to the target this step.
  bool reversing() const { return reversing_; }
  // Held back this step for a mover crossing ahead.
  bool givingWay() const { return givingWay_; }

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
  // The most the rig may go (km/h) so as to meet no crossing mover: its
  // cruise when none is in the way.
  float giveWaySpeed(const VehicleController& v, glm::vec2 heading);

  bool bay_ = false;
  float bayHeading_ = 0.0f;

  DriveInput next_;
  bool reversing_ = false;
  bool givingWay_ = false;
  struct Mover {
    engine::Ref<engine::Rigidbody> body;
    Track track;
    TopSpeed topSpeed;
  };
  std::vector<Mover> movers_;
  std::vector<glm::vec3> foreseen_;  // a mover's places at the moments looked ahead
};

}  // namespace vehicle
