// The level's traffic in the real "Game_Play" scene: each van is a solid,
// fatal mover. Level 1 of the shipped content is played with its traffic
// replaced by a van crossing the road between the start and the trailer
// point, where the truck drives first.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/GiveWay.h"
#include "game/gameplay/MovePathScript.h"
#include "game/menu/Main_Menu.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

using engine::GameObject;

// Level 1 starts at (0, 0) facing north; its trailer point is at (22, 32).
// The road between them passes x = 11 at z = 16.
constexpr float kCrossingZ = 16.0f;

class TrafficTest : public ::testing::Test {
 protected:
  // Level 1 with one van driving `path` (x, z) at `speed` m/s, and crates at `props`.
  void load(std::vector<glm::vec2> path, float speed, std::vector<glm::vec2> props = {}) {
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    ASSERT_TRUE(loaded.content) << loaded.errors.front();
    scenes::LevelContent& level = loaded.content->gameplay.levels[0];
    trailerPoint = level.trailerPoint.at;
    level.traffic.clear();
    if (!path.empty()) {
      scenes::TrafficContent van;
      van.speed = speed;
      for (glm::vec2 p : path) van.path.push_back({p.x, 0.6f, p.y});
      level.traffic.push_back(van);
    }
    level.props.clear();
    for (glm::vec2 p : props) level.props.push_back({p.x, 0.6f, p.y});
    loaded.content->gameplay.designerLevel = 0;
    game::Main_Menu::levelNum = 0;
    scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
    rt.scenes().loadNow(scenes::kLevelScene);
    rt.step();
    gm = game::Game_Manager::_Instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(stepUntil([&] { return gm->Drive_convas->activeSelf(); }, 30.0)) << "the cut scene never ended";
    truck = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
    if (!path.empty()) {
      van = GameObject::find("Van_0");
      ASSERT_NE(van, nullptr);
    }
  }

  bool failed() const { return gm->Failed_Panel->activeSelf(); }

  // Steps until `done`, the level failing or `seconds` passing; each frame `watch` runs first.
  bool stepUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& watch = nullptr) {
    for (double t = 0; t < seconds; t += rt.options().frameStep) {
      if (done()) return true;
      if (gm && failed()) return false;
      if (watch) watch();
      rt.step();
    }
    return done();
  }

  // The autopilot drives the truck at the trailer point; true once it couples
  // (the truck is hidden while the coupling plays).
  bool driveToTrailer(bool giveWay, double seconds, const std::function<void()>& watch = nullptr) {
    pilot = &GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
    pilot->vehicle = *truck;
    if (giveWay) {
      EXPECT_EQ(game::GiveWay::ToTraffic(*pilot), 1u) << "the level's one van";
    }
    pilot->setTarget(trailerPoint);
    return stepUntil([&] { return !truck->gameObject().activeSelf(); }, seconds, watch);
  }

  engine::Runtime rt;
  game::Game_Manager* gm = nullptr;
  vehicle::VehicleController* truck = nullptr;
  vehicle::Autopilot* pilot = nullptr;
  GameObject* van = nullptr;
  glm::vec3 trailerPoint{0.0f};
};

// A van crawling back and forth across the road stands in the truck's way
// whenever it comes; without it the same drive couples the trailer.
TEST_F(TrafficTest, ATruckDrivenIntoAVanFailsTheLevel) {
  load({{4.0f, kCrossingZ}, {18.0f, kCrossingZ}}, 0.4f);
  ASSERT_TRUE(van->compareTag("Failed"));
  auto* body = van->getComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(driveToTrailer(false, 40.0));
  EXPECT_TRUE(failed()) << "the truck drove through the van";
  const glm::vec3 at = truck->transform().position();
  EXPECT_LT(at.z, kCrossingZ) << "stopped by the van, short of its track";
  EXPECT_GT(at.z, 4.0f) << "it did drive up to the van";
}

TEST_F(TrafficTest, WithoutTheVanTheSameDriveCouplesTheTrailer) {
  load({}, 0.0f);
  EXPECT_TRUE(driveToTrailer(false, 40.0));
  EXPECT_FALSE(failed());
}

// A van crossing 16 m ahead of a truck that waits at the start passes it by:
// a near miss is not a crash. Physics moves the van at its own speed.
TEST_F(TrafficTest, AVanThatPassesClearDoesNotFailTheLevel) {
  load({{-8.0f, kCrossingZ}, {30.0f, kCrossingZ}, {30.0f, 24.0f}, {-8.0f, 24.0f}}, 4.0f);
  auto* body = van->getComponent<engine::Rigidbody>();
  float fastest = 0.0f;
  float nearest = 1e9f;
  const auto watch = [&] {
    fastest = std::max(fastest, glm::length(body->velocity()));
    nearest = std::min(nearest, glm::distance(van->transform().position(), truck->transform().position()));
  };
  EXPECT_FALSE(stepUntil([] { return false; }, 30.0, watch));
  EXPECT_FALSE(failed());
  EXPECT_LT(nearest, 20.0f) << "the van came by";
  EXPECT_NEAR(fastest, 4.0f, 0.4f) << "the physics world sees the van's speed";
}

// Giving way. At each of these van speeds the autopilot driving straight on
// meets the van on one leg of its loop or the other; yielding to the
// traffic, it slows or waits for the van and couples the trailer behind it.
class TrafficGiveWayTest : public TrafficTest, public ::testing::WithParamInterface<std::tuple<float, bool>> {};

TEST_P(TrafficGiveWayTest, OnlyTheAutopilotThatGivesWayReachesTheTrailer) {
  const auto [speed, giveWay] = GetParam();
  load({{-8.0f, kCrossingZ}, {30.0f, kCrossingZ}, {30.0f, 24.0f}, {-8.0f, 24.0f}}, speed);
  bool gaveWay = false;
  const bool coupled = driveToTrailer(giveWay, 60.0, [&] { gaveWay = gaveWay || pilot->givingWay(); });
  EXPECT_EQ(coupled, giveWay);
  EXPECT_EQ(failed(), !giveWay) << (giveWay ? "it met the van all the same" : "it never met the van: nothing to yield to");
  EXPECT_EQ(gaveWay, giveWay);
}

INSTANTIATE_TEST_SUITE_P(VanSpeeds, TrafficGiveWayTest,
                         ::testing::Combine(::testing::Values(1.5f, 2.0f, 4.5f, 5.0f, 5.5f), ::testing::Bool()));

// The van shoves a crate standing on its track aside and drives on.
TEST_F(TrafficTest, AVanPushesACrateOutOfItsWay) {
  const glm::vec2 crate(24.0f, kCrossingZ + 0.5f);
  load({{-8.0f, kCrossingZ}, {30.0f, kCrossingZ}, {30.0f, 24.0f}, {-8.0f, 24.0f}}, 4.0f, {crate});
  GameObject* box = GameObject::find("Prop_0");
  ASSERT_NE(box, nullptr);
  const glm::vec3 from = box->transform().position();
  ASSERT_LT(glm::distance(glm::vec2(from.x, from.z), crate), 0.5f);
  auto* follow = van->getComponent<game::MovePathScript>();
  int laps = 0, last = follow->currentWayPointID;
  stepUntil([] { return false; }, 30.0, [&] {
    if (follow->currentWayPointID < last) ++laps;
    last = follow->currentWayPointID;
  });
  EXPECT_FALSE(failed());
  EXPECT_GE(laps, 1) << "the van drove on round its loop";
  const glm::vec3 to = box->transform().position();
  EXPECT_GT(glm::distance(glm::vec2(to.x, to.z), glm::vec2(from.x, from.z)), 1.0f) << "the crate was pushed";
}

}  // namespace
