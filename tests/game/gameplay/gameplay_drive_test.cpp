// The real "Game_Play" scene from the shipped content, started on its own
// and driven by the autopilot: trailer point, checkpoints, finish.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/prefs.h"
#include "engine/runtime.h"
#include "engine/ui/ui_query.h"
#include <cmath>
#include <functional>
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "game/gameplay/Checkpoint_Manager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/GiveWay.h"
#include "game/gameplay/Timer.h"
#include "game/gameplay/Vehicle_collision.h"
#include "game/menu/Main_Menu.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_sound.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

using engine::GameObject;

// Outcome of one autopilot run. An empty `where` means each leg was reached; otherwise it names
// the first one missed and the truck's position.
struct DriveResult {
  bool completed = false;
  bool failed = false;
  // Simulated seconds, counted from before the cut scene.
  double seconds = 0.0;
  std::string where;
};

// Loads the shipped content and offers the stepping helpers that the suites below share. The int
// parameter is the level and exists only in TEST_P; the derived suites use TEST_F and pass the
// level to load() themselves, so they must not call GetParam().
class GameplayDriveTest : public ::testing::TestWithParam<int> {
 protected:
  void load(int level) {
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    ASSERT_TRUE(loaded.content) << loaded.errors.front();
    // Copied before the content is moved into the scene assets below; the tests read routes,
    // limits and points from this copy.
    content = loaded.content->gameplay;
    // Started on its own: the designer level is the one the checkpoints follow too.
    loaded.content->gameplay.designerLevel = level;
    // The menu static and the designer level have to agree, and both must be set before loadNow()
    // builds the scene.
    game::Main_Menu::levelNum = level;
    scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
    rt.scenes().loadNow(scenes::kLevelScene);
    rt.step();
    gm = game::Game_Manager::_Instance.get();
    ASSERT_NE(gm, nullptr);
  }

  // Steps until `done` or the level's clock runs out; false on time-out.
  template <class F>
  bool stepUntil(F done, double limit) {
    // The limit is in simulated seconds, one frame step per turn. The condition is tested before
    // each step, so one that already holds costs no frame, and a failed level ends the wait early.
    for (double t = 0; t < limit; t += rt.options().frameStep) {
      if (done()) return true;
      if (gm->Failed_Panel->activeSelf()) return false;
      rt.step();
    }
    // Asked once more, so a condition met by the very last step still counts.
    return done();
  }

  // Takes the route in a fixed order: cut scene, trailer point, coupling, checkpoints, finish. The
  // first stage that is not reached fills `where`, and the later ones are then skipped.
  DriveResult drive(int level) {
    DriveResult r;
    const scenes::LevelContent& data = content.levels[static_cast<std::size_t>(level)];
    // Applies to each leg on its own, not to the whole drive; the test compares the total with the
    // level's real limit.
    const double limit = data.timeLimit + 10.0;
    const double begin = rt.time().time;
    auto* truck = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
    if (!stepUntil([&] { return gm->Drive_convas->activeSelf(); }, 20.0)) {
      r.where = "cut scene never ended";
      return r;
    }
    // Sits on an object of its own, so the pilot stays active while the coupling switches the
    // truck off.
    auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
    pilot.vehicle = *truck;
    game::GiveWay::ToTraffic(pilot);
    GameObject& truckObject = truck->gameObject();
    pilot.setTarget(data.trailerPoint.at);
    // Arrival is read from the truck being switched off at the trailer point; the coupling is over
    // when it is switched on again, which may take up to 5 s.
    if (!stepUntil([&] { return !truckObject.activeSelf(); }, limit)) {
      r.where = "trailer point";
    } else if (!stepUntil([&] { return truckObject.activeSelf(); }, 5.0)) {
      r.where = "coupling";
    }
    auto* chain = game::Checkpoint_Manager::instPath.get();
    // Index i must mean the same checkpoint in the content and in the chain's list, because the
    // pilot aims by the first and arrival is read from the second.
    for (std::size_t i = 0; r.where.empty() && i < data.checkpoints.size(); ++i) {
      pilot.setTarget(data.checkpoints[i]);
      engine::Transform* cp = chain->CkPointChilds[i].get();
      if (!stepUntil([&] { return !cp->gameObject().activeSelf(); }, limit)) {
        r.where = "checkpoint " + std::to_string(i);
      }
    }
    if (r.where.empty()) {
      // When the trailer itself has to stand inside the finish, the truck backs in along the given
      // heading; otherwise it simply drives to the point.
      if (data.finishTrailerInside) {
        pilot.backInto(data.finish.at, data.finish.heading);
      } else {
        pilot.setTarget(data.finish.at);
      }
      if (!stepUntil([&] { return gm->Complete_Panel->activeSelf(); }, limit)) r.where = "finish";
    }
    // Read from the panels whatever happened above, so a failed level can be told from a leg that
    // only ran out of time.
    r.completed = gm->Complete_Panel->activeSelf();
    r.failed = gm->Failed_Panel->activeSelf();
    r.seconds = rt.time().time - begin;
    if (!r.where.empty()) {
      const glm::vec3 p = truckObject.transform().position();
      r.where += " (truck at " + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
    }
    return r;
  }

  engine::Runtime rt;
  scenes::GameplayContent content;
  // Points into the loaded scene and is null until load() has run.
  game::Game_Manager* gm = nullptr;
};

TEST_P(GameplayDriveTest, TheAutopilotCompletesTheLevelWithinItsTimeLimit) {
  const int level = GetParam();
  load(level);
  const DriveResult r = drive(level);
  EXPECT_TRUE(r.completed) << "stuck at " << r.where << " after " << r.seconds << " s";
  EXPECT_FALSE(r.failed);
  EXPECT_FALSE(game::Timer::Instance->TimeOver);
  EXPECT_LT(r.seconds, content.levels[static_cast<std::size_t>(level)].timeLimit);
  // An exact match, so it holds only when the run starts without any saved points.
  EXPECT_EQ(engine::Prefs::getInt("Points"),
            content.levels[static_cast<std::size_t>(level)].points);
  // Level 2 is driven with truck 1 and the other levels with truck 0.
  const int truck = level == 2 ? 1 : 0;
  EXPECT_EQ(gm->Vehicle_Selected.get(), gm->Vehicles_GP[truck].get());
  // The level's trailer came along on its hitch.
  auto* contacts = gm->Vehicle_Selected->getComponent<game::Vehicle_collision>();
  engine::GameObject* trailer = contacts->TrailersAll[static_cast<std::size_t>(level)].get();
  EXPECT_TRUE(trailer->activeSelf());
  EXPECT_TRUE(trailer->getComponent<vehicle::Trailer>()->hitched());
  // A trailer left behind at the coupling point would be much farther away by the finish.
  EXPECT_LT(
      glm::distance(trailer->transform().position(), gm->Vehicle_Selected->transform().position()),
      20.0f);
  std::printf("level %d: %.1f s of %.0f\n", level, r.seconds,
              content.levels[static_cast<std::size_t>(level)].timeLimit);
}

// The upper end is excluded: levels 0 to 11.
INSTANTIATE_TEST_SUITE_P(Levels, GameplayDriveTest, ::testing::Range(0, 12));

}  // namespace

namespace {

// Borrows load() and stepUntil() under a separate suite name, so its test runs once and not for
// each level.
class GameplayReverseTest : public GameplayDriveTest {};

// In the shipped level the player backs the truck up from a standstill with
// the back pedal alone: the semi-automatic box picks reverse.
TEST_F(GameplayReverseTest, TheBackPedalBacksTheTruckUpInLevelZero) {
  load(0);
  ASSERT_TRUE(stepUntil([&] { return gm->Drive_convas->activeSelf(); }, 20.0));
  auto* truck = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
  truck->startEngine();
  rt.stepSeconds(1.5);
  ASSERT_TRUE(truck->engineRunning);
  const glm::vec3 from = truck->transform().position();
  rt.input().setAxis("Brake", 1.0f);  // the on-screen back pedal
  rt.stepSeconds(5.0);
  EXPECT_EQ(truck->currentGear, -1);
  // Speed is signed, and negative means rolling backwards.
  EXPECT_LT(truck->speed(), -3.0f);
  const glm::vec3 moved = truck->transform().position() - from;
  // Projecting the move on the forward direction leaves out sideways drift: below -3 means more
  // than three units straight back.
  EXPECT_LT(glm::dot(moved, truck->transform().forward()), -3.0f);
}

}  // namespace

namespace {

// A player at the keyboard: arrow keys toward each point of the route, the
// on-screen Start button for the engine; no autopilot anywhere.
class KeyboardPlayer {
 public:
  explicit KeyboardPlayer(engine::Runtime& rt) : rt_(rt) {}

  // Meant to be called before each frame. It sets all four keys both ways, so a key held for the
  // last frame is let go as soon as it is no longer wanted. The target must not lie exactly at the
  // truck's position, as the direction is normalised.
  void steerToward(const vehicle::VehicleController& truck, const glm::vec3& target) {
    const engine::Transform& t = truck.transform();
    glm::vec3 to = target - t.position();
    // Height is dropped so that a slope does not change the steering angle.
    to.y = 0.0f;
    const glm::vec3 local = t.inverseTransformDirection(glm::normalize(to));
    // Zero is straight ahead and positive is to the right. A target equally far ahead and to the
    // right gives 45 degrees: the right key goes down and the wanted speed falls to 10. Within 4
    // degrees neither steering key is held, which keeps the truck from weaving.
    const float angle = glm::degrees(std::atan2(local.x, local.z));
    set("left", angle < -4.0f);
    set("right", angle > 4.0f);
    // Slow for the turns and the last metres, as a careful driver does.
    const float wanted = std::abs(angle) > 30.0f ? 10.0f : (glm::length(to) < 20.0f ? 14.0f : 24.0f);
    set("up", truck.speed() < wanted);
    set("down", truck.speed() > wanted + 5.0f);
  }
  // Needed whenever steering stops, because the last call to steerToward may have left keys down.
  void release() {
    for (const char* k : {"left", "right", "up", "down"}) set(k, false);
  }

 private:
  void set(const char* key, bool down) { rt_.input().setKey(key, down); }
  engine::Runtime& rt_;
};

class GameplayPlayerTest : public GameplayDriveTest {};

TEST_F(GameplayPlayerTest, APlayerAtTheKeyboardDrivesLevelZerosRouteToTheFinish) {
  // Set before load(), so the scene is created with the desktop controls already chosen.
  rt.app().platform = engine::Platform::Desktop;  // keyboard controls
  load(0);
  const scenes::LevelContent& data = content.levels[0];
  ASSERT_TRUE(stepUntil([&] { return gm->Drive_convas->activeSelf(); }, 20.0));
  std::string error;
  ASSERT_TRUE(engine::clickButton("ControlCanvas:StartEngine", &error)) << error;
  auto* truck = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
  GameObject& truckObject = truck->gameObject();
  KeyboardPlayer player(rt);
  // With n checkpoints this makes n + 2 legs. For three, leg 0 is the trailer point, legs 1 to 3
  // are checkpoints 0 to 2 and leg 4 is the finish.
  std::vector<glm::vec3> route{data.trailerPoint.at};
  route.insert(route.end(), data.checkpoints.begin(), data.checkpoints.end());
  route.push_back(data.finish.at);
  auto* chain = game::Checkpoint_Manager::instPath.get();
  // Each leg ends when its trigger fires: the truck vanishes into the
  // coupling, a checkpoint hides, the complete panel shows.
  for (std::size_t leg = 0; leg < route.size(); ++leg) {
    std::function<bool()> reached;
    if (leg == 0) {
      reached = [&] { return !truckObject.activeSelf(); };
    } else if (leg <= data.checkpoints.size()) {
      engine::Transform* cp = chain->CkPointChilds[leg - 1].get();
      // The pointer is captured by value, since the local variable is gone by the time the
      // condition is called.
      reached = [cp] { return !cp->gameObject().activeSelf(); };
    } else {
      // Either panel ends the last leg; the wait after the loop then insists on the complete
      // panel.
      reached = [&] { return gm->BeforeComplete_Panel->activeSelf() || gm->Complete_Panel->activeSelf(); };
    }
    // stepUntil() asks this before each frame, so the same function also does the steering.
    const bool done = stepUntil([&] {
      if (reached()) return true;
      if (truckObject.activeSelf()) player.steerToward(*truck, route[leg]);
      return false;
    }, data.timeLimit);
    const glm::vec3 p = truck->transform().position();
    ASSERT_TRUE(done) << "leg " << leg << " not reached; truck at " << p.x << ", " << p.z;
    if (leg == 0) {
      // Keys go up before the truck returns, so nothing from the approach drives it off after the
      // coupling.
      player.release();
      ASSERT_TRUE(stepUntil([&] { return truckObject.activeSelf(); }, 5.0)) << "coupling";
    }
  }
  player.release();
  EXPECT_TRUE(stepUntil([&] { return gm->Complete_Panel->activeSelf(); }, 10.0));
  EXPECT_FALSE(gm->Failed_Panel->activeSelf());
}

// After the coupling the truck stands at its new pose with the trailer,
// both at rest, whatever speed it came in with.
TEST_F(GameplayPlayerTest, TheCoupledTruckAndTrailerStartFromRest) {
  load(0);
  ASSERT_TRUE(stepUntil([&] { return gm->Drive_convas->activeSelf(); }, 20.0));
  auto* truck = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
  auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
  pilot.vehicle = *truck;
  pilot.setTarget(content.levels[0].trailerPoint.at);
  GameObject& truckObject = truck->gameObject();
  float arrival = 0.0f;
  ASSERT_TRUE(stepUntil([&] {
    // Stops updating once the truck is switched off, so it keeps the speed of the last frame
    // before the coupling.
    if (truckObject.activeSelf()) arrival = truck->speed();
    return !truckObject.activeSelf();
  }, 60.0));
  // Without real speed on arrival the rest checks would prove nothing. 5 km/h is about 1.4 m/s,
  // well above the 0.3 allowed afterwards.
  ASSERT_GT(arrival, 5.0f) << "km/h at the trailer point";
  // Removes the pilot so it cannot drive the truck on while the test checks that it stays still.
  engine::destroy(pilot.gameObject());
  ASSERT_TRUE(stepUntil([&] { return truckObject.activeSelf(); }, 5.0));
  auto* contacts = truckObject.getComponent<game::Vehicle_collision>();
  engine::GameObject* trailer = contacts->TrailersAll[0].get();
  EXPECT_LT(glm::length(truckObject.getComponent<engine::Rigidbody>()->velocity()), 0.3f);
  EXPECT_LT(glm::length(trailer->getComponent<engine::Rigidbody>()->velocity()), 0.3f);
  rt.stepSeconds(1.0);
  EXPECT_LT(std::abs(truck->speed()), 1.0f) << "rolled off after the coupling";
  EXPECT_TRUE(trailer->getComponent<vehicle::Trailer>()->hitched());
}

}  // namespace

namespace {

class GameplaySoundTest : public GameplayDriveTest {};

// The truck is heard: the engine from start-up, louder and on higher loops
// as it pulls, the air shift at gear changes, the tyres when they slide.
TEST_F(GameplaySoundTest, TheEngineFollowsItsRevolutionsAndTheTyresSquealInASlide) {
  load(0);
  ASSERT_TRUE(stepUntil([&] { return gm->Drive_convas->activeSelf(); }, 20.0));
  auto* truck = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
  auto* sound = truck->getComponent<vehicle::VehicleSound>();
  ASSERT_NE(sound, nullptr);
  EXPECT_FLOAT_EQ(sound->engineVolume(), 0.0f) << "the engine is off";
  truck->startEngine();
  rt.stepSeconds(1.5);
  // The idle volume is the yardstick: an idle of 0.2 would need a pull above 0.3.
  const float idle = sound->engineVolume();
  EXPECT_GT(idle, 0.0f);
  rt.input().setAxis("Gas", 1.0f);
  bool shifted = false;
  float pulling = 0.0f;
  // Single steps instead of stepSeconds(), so a short gear change or a volume peak is not missed
  // between two looks.
  for (int i = 0; i < 60 * 4; ++i) {
    rt.step();
    pulling = std::max(pulling, sound->engineVolume());
    shifted = shifted || truck->changingGear();
  }
  EXPECT_GT(pulling, idle * 1.5f);
  EXPECT_TRUE(shifted);
  EXPECT_FLOAT_EQ(sound->squealVolume(), 0.0f) << "gripping tyres are quiet";
  // Full lock with the handbrake pulled: the rear axle slides.
  rt.input().setAxis("Steer", 1.0f);
  // The gas is still fully down from the pull above, so the truck is under power when the wheels
  // lock.
  rt.input().setAxis("Handbrake", 1.0f);
  float squeal = 0.0f;
  for (int i = 0; i < 60 * 2; ++i) {
    rt.step();
    squeal = std::max(squeal, sound->squealVolume());
  }
  EXPECT_GT(squeal, 0.05f);
}

}  // namespace
