#include "app/route_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/GiveWay.h"
#include "game/gameplay/ParkingBay.h"
#include "platform/vehicle/vehicle_controller.h"

namespace app {

namespace {
// The order a level is driven in, by the tags of its trigger objects.
constexpr const char* kRouteTags[] = {"AttachTrailer", "CheckPoint", "Finish"};

// A finish that wants the trailer backed into it, not the cab driven in.
bool isBay(const engine::GameObject& target) { return target.getComponent<game::ParkingBay>() != nullptr; }

engine::GameObject* firstActive(const std::string& nameOrTag) {
  if (engine::GameObject* o = engine::GameObject::findWithTag(nameOrTag)) return o;
  return engine::GameObject::find(nameOrTag);
}
}  // namespace

engine::GameObject* RouteDriver::pickTarget() const {
  if (!goal_.empty()) return firstActive(goal_);
  for (const char* tag : kRouteTags) {
    if (engine::GameObject* o = engine::GameObject::findWithTag(tag)) return o;
  }
  return nullptr;
}

RoadFollow* RouteDriver::road() {
  game::Game_Manager* gm = game::Game_Manager::_Instance.get();
  const auto at = gm ? static_cast<std::size_t>(std::max(gm->Level_Number, 0)) : 0;
  engine::GameObject* level = gm && at < gm->Levels.size() ? gm->Levels[at].get() : nullptr;
  if (!level) {
    road_.reset();
    level_.reset();
    return nullptr;
  }
  if (level_.get() != level) {
    level_ = *level;
    if (pilot_) game::GiveWay::ToTraffic(*pilot_);
    const std::vector<glm::vec2> places = scenePlaces(level->transform());
    road_ = places.size() >= 2 ? std::make_unique<RoadFollow>(places) : nullptr;
  }
  return road_.get();
}

vehicle::Autopilot* RouteDriver::pilotFor(vehicle::VehicleController& truck) {
  if (pilot_ && pilot_->vehicle.get() == &truck) return pilot_.get();
  if (pilot_) engine::destroy(pilot_->gameObject());
  // Lives in the level's own scene, so it goes with the level.
  engine::GameObject& holder = engine::GameObject::create("Autoplay_Pilot");
  holder.setActive(false);
  auto& pilot = holder.addComponent<vehicle::Autopilot>();
  pilot.vehicle = truck;
  game::GiveWay::ToTraffic(pilot);
  holder.setActive(true);
  pilot_ = pilot;
  return &pilot;
}

bool RouteDriver::tick() {
  vehicle::VehicleController* truck = vehicle::VehicleController::currentPlayerVehicle();
  // Searching the scene is the costly part of a frame here: keep the target
  // while it stays in view, and look again now and then for a new one.
  engine::GameObject* target = target_.get();
  if (!target || !target->activeInHierarchy() || ++sinceSearch_ >= kSearchEvery) {
    target = pickTarget();
    sinceSearch_ = 0;
  }
  goalReached_ = !goal_.empty() && !target;
  if (!truck || !target) {
    if (pilot_) pilot_->clearTarget();
    return false;
  }
  vehicle::Autopilot* pilot = pilotFor(*truck);
  target_ = *target;
  const glm::vec3 goal = target->transform().position();
  RoadFollow* follow = goal_.empty() ? road() : nullptr;
  if (isBay(*target)) {
    const engine::Transform& bay = target->transform();
    const glm::vec3 out = bay.forward();
    pilot->backInto(bay.position(), glm::degrees(std::atan2(out.x, out.z)));
  } else if (follow && !follow->empty()) {
    const glm::vec3 at = truck->transform().position();
    pilot->setTarget(follow->target({at.x, at.z}, follow->placeNear({goal.x, goal.z}), goal));
  } else {
    pilot->setTarget(goal);
  }
  if (!goal_.empty() && pilot->arrived()) goalReached_ = true;
  return true;
}

void RouteDriver::stop() {
  if (pilot_) engine::destroy(pilot_->gameObject());
  pilot_.reset();
  target_.reset();
}

}  // namespace app
