/*
 * Plays one level in a runtime of its own, with an autopilot at the wheel, and reports how far the
 * drive got. driveLevel() loads the scene, waits for the driving canvas, then heads for the places
 * its style asks for: trailer point, checkpoints, finish. Each leg sets a target and gives
 * stepUntil() a condition to wait for; stepUntil() steers, steps the game, samples the path and
 * watches for failure. stuckAt names the leg that failed, and while it is set the later legs are
 * skipped.
 */
#include "app/level_drive.h"

#include "app/road_follow.h"
#include "app/road_triangles.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_field_collider.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "game/gameplay/Checkpoint_Manager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/GiveWay.h"
#include "game/menu/Main_Menu.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/assets/game_assets.h"
#include "scenes/game_scenes.h"
#include "scenes/world_look.h"

namespace app {

namespace {

constexpr int kSampleEvery = 6;  // frames between two samples of the route

// Gathers the ground, guard rails and road while the scene is alive, as the runtime ends with
// driveLevel(). The objects are found by name, and a missing one leaves its part of the result
// untouched. The road comes last because its absence returns early.
void copyWorld(LevelDrive& out) {
  if (engine::GameObject* ground = engine::GameObject::find("Terrain")) {
    if (auto* c = ground->getComponent<engine::HeightFieldCollider>(); c && c->field()) {
      const engine::HeightField& f = *c->field();
      out.terrain = {f.columns, f.rows, f.cell, f.origin, f.heights};
    }
  }
  if (engine::GameObject* rails = engine::GameObject::find("GuardRails")) out.rails = railLines(*rails);
  engine::GameObject* road = engine::GameObject::find("Road");
  if (!road) return;
  for (const GroundTriangle& t : groundTriangles(*road)) out.roadTriangles.push_back({t[0], t[1], t[2]});
}

}  // namespace

// Reversing counts by its size, so -12 ranks as 12. An empty path gives 0, and a peak between two
// samples is not seen.
float LevelDrive::topSpeed() const {
  float top = 0.0f;
  for (const Sample& s : path) top = std::max(top, std::abs(s.speed));
  return top;
}

// How far beside the trailer point's centre a SkipTrailer drive passes: as
// near the rail (7.4 m out) as the truck's body (2 m wide) goes with room
// to spare, clear of any trigger up to 10 m wide.
constexpr float kPassBeside = 6.1f;

LevelDrive driveLevel(scenes::GameContent content, int level, DriveStyle style, double seconds, int skipped) {
  LevelDrive out;
  const auto& levels = content.gameplay.levels;
  if (level < 0 || level >= static_cast<int>(levels.size())) {
    out.stuckAt = "no level " + std::to_string(level) + " (the content has " + std::to_string(levels.size()) + ")";
    return out;
  }
  // A copy, because content is moved into the assets below and levels refers into it; neither may
  // be read after that.
  const scenes::LevelContent data = levels[static_cast<std::size_t>(level)];
  out.limit = data.timeLimit;
  // Without a bound from the caller, a level of 120 s gets 130 s, so its own limit can run out
  // first.
  const double bound = seconds > 0.0 ? seconds : data.timeLimit + 10.0;

  engine::Runtime rt;
  // The level is chosen in two places, the content and the menu's static number, and both are set
  // before the scene loads.
  content.gameplay.designerLevel = level;
  game::Main_Menu::levelNum = level;
  scenes::registerGameScenes(rt, scenes::makeAssets(std::move(content)));
  rt.scenes().loadNow(scenes::kLevelScene);
  rt.step();
  game::Game_Manager* gm = game::Game_Manager::_Instance.get();
  if (!gm || !gm->Vehicle_Selected) {
    out.stuckAt = "the level scene did not start";
    return out;
  }
  copyWorld(out);
  auto* truck = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
  engine::GameObject& truckObject = truck->gameObject();
  const double frame = rt.options().frameStep;
  double begin = rt.time().time;
  int frames = 0;
  // Each frame's steering: along the road to a place, or straight at a point.
  std::function<void()> steer;
  bool hidden = false;  // the truck was hidden: the coupling's animation ran
  // Steps the game until done() holds, the fail panel shows or limit seconds of game time have
  // passed; returns true only if done() holds. The test comes before each step, so a condition
  // already met costs no frame. It is made once more at the end, so a limit of zero or less steps
  // nothing and still gives a proper answer.
  const auto stepUntil = [&](const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += frame) {
      if (done()) return true;
      if (gm->Failed_Panel->activeSelf()) return false;
      if (!truckObject.activeSelf()) hidden = true;
      // A hidden truck is neither steered nor sampled, though its frames still count towards the
      // sampling interval.
      if (steer && truckObject.activeSelf()) steer();
      rt.step();
      if (++frames % kSampleEvery == 0 && truckObject.activeSelf()) {
        const glm::vec3 p = truckObject.transform().position();
        out.path.push_back({{p.x, p.z}, truck->speed(), rt.time().time - begin});
      }
    }
    return done();
  };
  if (!stepUntil([&] { return gm->Drive_convas->activeSelf(); }, 30.0)) {
    out.stuckAt = "the cut scene never ended";
    return out;
  }
  // The clock and path start afresh here, so the cut scene counts neither in the route nor in the
  // time.
  begin = rt.time().time;
  out.path.clear();
  frames = 0;
  auto& pilot = engine::GameObject::create("Map_Pilot").addComponent<vehicle::Autopilot>();
  pilot.vehicle = *truck;
  game::GiveWay::ToTraffic(pilot);
  // The legs share one budget: with a bound of 130 s and 50 s driven, the next leg gets 80 s. It
  // can fall below zero, which stepUntil() allows for.
  const auto remaining = [&] { return bound - (rt.time().time - begin); };
  // The places in the order the road runs through them: start, trailer point, checkpoints, finish.
  const std::vector<glm::vec2> places = scenes::levelRoute(data);
  RoadFollow road(places);
  // Only the destination is fixed here; the point to steer at is worked out again each frame from
  // where the truck is. steer outlives this call, so goal and place are captured by value.
  const auto alongRoad = [&](const glm::vec3& goal) {
    const std::size_t place = road.placeNear({goal.x, goal.z});
    steer = [&, goal, place] {
      const glm::vec3 at = truckObject.transform().position();
      pilot.setTarget(road.target({at.x, at.z}, place, goal));
    };
  };
  const auto straightAt = [&](const glm::vec3& goal) {
    // Otherwise the previous leg's steering would overwrite the new target on the next frame.
    steer = nullptr;
    pilot.setTarget(goal);
  };
  auto* chain = game::Checkpoint_Manager::instPath.get();
  // Null when there is no chain or the index is past its end, so callers test the result first.
  const auto checkpoint = [&](std::size_t i) -> engine::Transform* {
    return chain && i < chain->CkPointChilds.size() ? chain->CkPointChilds[i].get() : nullptr;
  };
  if (style == DriveStyle::SkipTrailer) {
    // Beside the trailer point, as far out as the truck can pass it, then on past it.
    const glm::vec2 from(data.start.at.x, data.start.at.z), to(data.trailerPoint.at.x, data.trailerPoint.at.z);
    // Normalising a vector of almost no length would give NaN, so a start on top of the trailer
    // point falls back to a fixed direction.
    const glm::vec2 ahead = glm::length(to - from) > 0.1f ? glm::normalize(to - from) : glm::vec2(0, 1);
    // Perpendicular to the way ahead: for ahead (0, 1) it is (-1, 0) when skipped is 0 and (1, 0)
    // otherwise. With the trailer point at (0, 50) and skipped 0, the two points below are (-6.1,
    // 40) and (-6.1, 64).
    const glm::vec2 side = glm::vec2(-ahead.y, ahead.x) * (skipped == 0 ? 1.0f : -1.0f);
    const auto at = [&](glm::vec2 p) { return glm::vec3(p.x, data.trailerPoint.at.y, p.y); };
    for (const glm::vec2 p : {to - ahead * 10.0f + side * kPassBeside, to + ahead * 14.0f + side * kPassBeside}) {
      straightAt(at(p));
      if (!stepUntil([&] { return pilot.arrived() || !truckObject.activeSelf(); }, remaining())) break;
    }
    // Touching the trigger on the way past couples as it would for a player.
    if (!truckObject.activeSelf()) stepUntil([&] { return truckObject.activeSelf(); }, 5.0);
    out.coupled = hidden;
  } else if (style != DriveStyle::Straight) {
    alongRoad(data.trailerPoint.at);
    // Coupling shows as the truck vanishing and then coming back, hence two waits. The second has
    // its own 5 seconds, whatever is left of the budget.
    if (!stepUntil([&] { return !truckObject.activeSelf(); }, remaining())) {
      out.stuckAt = "the trailer point";
    } else if (!stepUntil([&] { return truckObject.activeSelf(); }, 5.0)) {
      out.stuckAt = "coupling";
    }
    out.coupled = out.stuckAt.empty();
  }
  // How many checkpoints to take in order first: all for Route and SkipTrailer, those before the
  // skipped one for SkipCheckpoint, otherwise none. With five checkpoints and skipped 2, indices 0
  // and 1 are taken in order, the truck goes straight to 3, and the later loop carries on from
  // there to 4.
  const std::size_t skip = style == DriveStyle::SkipCheckpoint ? static_cast<std::size_t>(std::max(skipped, 0))
                           : style == DriveStyle::Route || style == DriveStyle::SkipTrailer ? data.checkpoints.size()
                                                                                            : 0;
  for (std::size_t i = 0; style != DriveStyle::Straight && out.stuckAt.empty() && i < std::min(skip, data.checkpoints.size()); ++i) {
    alongRoad(data.checkpoints[i]);
    engine::Transform* cp = checkpoint(i);
    // A checkpoint counts as passed when its object goes inactive, not when the truck is merely
    // near; one that cannot be found ends the drive as stuck.
    if (!cp || !stepUntil([&] { return !cp->gameObject().activeSelf(); }, remaining())) {
      out.stuckAt = "checkpoint " + std::to_string(i + 1);
    }
  }
  if (out.stuckAt.empty() && style == DriveStyle::SkipCheckpoint && skip < data.checkpoints.size()) {
    // Straight past the skipped checkpoint to the place after it, then on along the road.
    const bool last = skip + 1 >= data.checkpoints.size();
    const glm::vec3 after = last ? data.finish.at : data.checkpoints[skip + 1];
    straightAt(after);
    if (!stepUntil([&] { return pilot.arrived() || gm->Complete_Panel->activeSelf(); }, remaining())) {
      out.stuckAt = last ? "the finish" : "checkpoint " + std::to_string(skip + 2);
    }
    for (std::size_t i = skip + 1; out.stuckAt.empty() && i < data.checkpoints.size(); ++i) {
      alongRoad(data.checkpoints[i]);
      // After a skip the pilot's arrival decides, since the chain shows one checkpoint at a time
      // and a later one being hidden would prove nothing.
      if (!stepUntil([&] { return pilot.arrived(); }, remaining())) out.stuckAt = "checkpoint " + std::to_string(i + 1);
    }
  }
  if (out.stuckAt.empty()) {
    // Backing in goes before the style: even a Straight drive ends this way when the level wants
    // the trailer inside.
    if (data.finishTrailerInside) {
      // Backed into its bay off the route, as the level asks.
      steer = nullptr;
      pilot.backInto(data.finish.at, data.finish.heading);
    } else if (style == DriveStyle::Straight || style == DriveStyle::TrailerThenFinish) {
      straightAt(data.finish.at);
    } else {
      alongRoad(data.finish.at);
    }
    if (!stepUntil([&] { return gm->Complete_Panel->activeSelf(); }, remaining())) out.stuckAt = "the finish";
  }
  // The chain shows one checkpoint at a time, and hides the last once it is passed.
  if (chain && !chain->CkPointChilds.empty() && chain->temp < static_cast<int>(chain->CkPointChilds.size())) {
    engine::Transform* current = checkpoint(static_cast<std::size_t>(chain->temp));
    // temp is the index of the checkpoint now due: at 2 with that one still showing, 2 are passed;
    // once it is hidden, 3 are.
    out.checkpointsPassed = chain->temp + (current && !current->gameObject().activeSelf() ? 1 : 0);
  }
  out.completed = gm->Complete_Panel->activeSelf();
  out.failed = gm->Failed_Panel->activeSelf();
  out.seconds = rt.time().time - begin;
  // Completion outranks a leg that gave up, as the level may complete while that leg's own
  // condition never came true.
  if (out.completed) out.stuckAt.clear();
  return out;
}

}  // namespace app
