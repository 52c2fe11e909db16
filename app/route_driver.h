#pragma once

#include <memory>
#include <string>

#include "app/road_follow.h"

#include "engine/game_object.h"
#include "engine/ref.h"
#include "platform/vehicle/autopilot.h"

namespace app {

// Drives the player's truck with the autopilot along what the level shows:
// the trailer point while it is there, then the checkpoint in view, then the
// finish. Works from the scene alone, so any level can be driven; between
// the route's places it keeps to the road the level built through them.
class RouteDriver {
 public:
  // One frame of driving; false when there is nothing to drive (no truck,
  // or no route object in view).
  bool tick();
  // Drive toward one named object or tag instead of the route.
  void setGoal(std::string nameOrTag) { goal_ = std::move(nameOrTag); }
  void clearGoal() { goal_.clear(); }
  // The goal object (or the route's current target) is reached or gone.
  bool goalReached() const { return goalReached_; }
  // Something is left to drive to (the truck may be away for a moment, as
  // while the trailer couples).
  bool somethingLeft() const { return pickTarget() != nullptr; }
  std::string currentTarget() const { return target_ ? target_->name() : std::string(); }
  void stop();

 private:
  engine::GameObject* pickTarget() const;
  // The road of the level being played, made again when the level changes.
  RoadFollow* road();
  vehicle::Autopilot* pilotFor(vehicle::VehicleController& truck);

  std::string goal_;
  engine::Ref<vehicle::Autopilot> pilot_;
  engine::Ref<engine::GameObject> target_;
  engine::Ref<engine::GameObject> level_;
  std::unique_ptr<RoadFollow> road_;
  bool goalReached_ = false;
  static constexpr int kSearchEvery = 30;
  int sinceSearch_ = 0;
};

}  // namespace app
