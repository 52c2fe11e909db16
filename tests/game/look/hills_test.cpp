// Levels whose route climbs hills: the road, the triggers and the truck all
// stand on the one surface the wheels roll on, the road's grades stay ones a
// loaded truck climbs, and a truck parked on a slope on its handbrake stays.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/game_object.h"
#include "engine/look/mesh_renderer.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/menu/Main_Menu.h"
#include "platform/vehicle/autopilot.h"
#include "engine/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/content/content.h"
#include "shipped_content.h"
#include "scenes/content/level_ground.h"
#include "scenes/game_scenes.h"
#include "scenes/world_look.h"

namespace {

using engine::GameObject;

using tumblo::test::shipped;

std::vector<int> hillyLevels() {
  std::vector<int> out;
  const auto& levels = shipped().gameplay.levels;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (!levels[i].hills.empty()) out.push_back(static_cast<int>(i));
  }
  return out;
}

// The ground's rise and fall along the places of a level's route.
float routeRelief(const scenes::LevelContent& level) {
  float lo = 1e9f, hi = -1e9f;
  for (const glm::vec2 p : scenes::levelRoute(level)) {
    lo = std::min(lo, scenes::groundHeight(level, p));
    hi = std::max(hi, scenes::groundHeight(level, p));
  }
  return hi - lo;
}

TEST(HillsTest, SomeLevelsClimbAndTheirRoadsKeepToGradesATruckClimbs) {
  const std::vector<int> hilly = hillyLevels();
  ASSERT_FALSE(hilly.empty()) << "no level climbs a hill";
  for (const int i : hilly) {
    const scenes::LevelContent& level = shipped().gameplay.levels[static_cast<std::size_t>(i)];
    EXPECT_GT(routeRelief(level), 4.0f) << "level " << i + 1 << "'s route hardly climbs";
    const scenes::RoadLine road = scenes::roadLine(scenes::levelRoute(level), 2.0f, 0.0f);
    float steepest = 0.0f;
    for (std::size_t k = 1; k < road.points.size(); ++k) {
      const float rise = scenes::groundHeight(level, road.points[k]) - scenes::groundHeight(level, road.points[k - 1]);
      steepest = std::max(steepest, std::abs(rise) / (road.along[k] - road.along[k - 1]));
    }
    EXPECT_LE(steepest, scenes::kSteepestGrade + 0.005f) << "level " << i + 1;
    EXPECT_GT(steepest, 0.03f) << "level " << i + 1 << " has no real slope on its road";
  }
}

class HillyLevelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    scenes::GameContent content = shipped();
    content.gameplay.designerLevel = GetParam();
    game::Main_Menu::levelNum = GetParam();
    scenes::registerGameScenes(rt, scenes::makeAssets(std::move(content)));
    rt.scenes().loadNow(scenes::kLevelScene);
    rt.step();
    gm = game::Game_Manager::_Instance.get();
    ASSERT_NE(gm, nullptr);
  }
  const scenes::LevelContent& level() const { return shipped().gameplay.levels[static_cast<std::size_t>(GetParam())]; }
  GameObject* inLevel(const std::string& name) {
    GameObject* root = GameObject::find("Level_" + std::to_string(GetParam()));
    engine::Transform* t = root ? root->transform().find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  // The physics ground straight below (x, z), from just above `y`.
  float physicsGround(glm::vec3 p) {
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::PhysicsWorld::of(rt).raycast(p + glm::vec3(0, 1.5f, 0), {0, -1, 0}, 10.0f, hit))
        << p.x << "," << p.z;
    return hit.point.y;
  }
  // The drawn asphalt's height at (x, z), on the triangle of the road's mesh
  // that covers it.
  float roadSurface(glm::vec2 at) {
    GameObject* road = inLevel("Road");
    auto* r = road ? road->getComponent<engine::MeshRenderer>() : nullptr;
    if (!r || !r->mesh()) {
      ADD_FAILURE() << "no road mesh";
      return 0.0f;
    }
    const engine::Mesh& m = *r->mesh();
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                      c = m.vertices[m.indices[i + 2]].position;
      const glm::vec2 ab(b.x - a.x, b.z - a.z), ac(c.x - a.x, c.z - a.z), ap(at.x - a.x, at.y - a.z);
      const float det = ab.x * ac.y - ab.y * ac.x;
      if (std::abs(det) < 1e-6f) continue;
      const float u = (ap.x * ac.y - ap.y * ac.x) / det, v = (ab.x * ap.y - ab.y * ap.x) / det;
      if (u >= -1e-4f && v >= -1e-4f && u + v <= 1.0f + 1e-4f) return a.y + (b.y - a.y) * u + (c.y - a.y) * v;
    }
    ADD_FAILURE() << "no road at " << at.x << "," << at.y;
    return 0.0f;
  }
  template <class F>
  bool stepUntil(F done, double limit) {
    for (double t = 0; t < limit; t += rt.options().frameStep) {
      if (done()) return true;
      if (gm->Failed_Panel->activeSelf()) return false;
      rt.step();
    }
    return done();
  }

  engine::Runtime rt;
  game::Game_Manager* gm = nullptr;
};

TEST_P(HillyLevelTest, TheRoadUnderEachTriggerIsTheTriggersGround) {
  struct Place {
    std::string name;
    glm::vec3 content;  // the content's point, its height above the ground
  };
  std::vector<Place> places{{"TrailerPoint", level().trailerPoint.at}, {"Finish", level().finish.at}};
  for (std::size_t i = 0; i < level().checkpoints.size(); ++i) {
    places.push_back({"CheckPoints/CheckPoint_" + std::to_string(i), level().checkpoints[i]});
  }
  float lo = 1e9f, hi = -1e9f;
  for (const Place& p : places) {
    GameObject* o = inLevel(p.name);
    ASSERT_NE(o, nullptr) << p.name;
    const glm::vec3 at = o->transform().position();
    const float ground = at.y - p.content.y;
    // The level's hills, as the land's grid holds them.
    EXPECT_NEAR(ground, scenes::groundHeight(level(), {at.x, at.z}), 0.08f) << p.name;
    // Where the land is flat, the level's floor (its top at 0, 2 cm above the
    // land) carries the wheels.
    EXPECT_NEAR(physicsGround({at.x, ground, at.z}), std::max(ground, 0.0f), 0.04f) << p.name;
    // A bay stands off the road, on its own markings.
    const bool bay = p.name == "Finish" && level().finishTrailerInside;
    if (!bay) { EXPECT_NEAR(roadSurface({at.x, at.z}) - 0.03f, ground, 0.025f) << p.name; }
    lo = std::min(lo, ground);
    hi = std::max(hi, ground);
  }
  EXPECT_GT(hi - lo, 2.0f) << "the triggers all stand at one height";
}

// The truck set down on the steepest stretch of the road, facing uphill and
// then downhill, held on its handbrake, does not roll away. The stretch is
// the steepest clear of the level's crates: set down on one, the truck would
// ride the crate as it is pushed away, which is not parking on a slope.
TEST_P(HillyLevelTest, ATruckParkedOnTheSteepestSlopeOnItsHandbrakeStays) {
  auto* truck = gm->Vehicle_Selected->getComponent<vehicle::VehicleController>();
  ASSERT_NE(truck, nullptr);
  ASSERT_TRUE(stepUntil([&] { return gm->Drive_convas->activeSelf(); }, 30.0));
  const scenes::RoadLine road = scenes::roadLine(scenes::levelRoute(level()), 2.0f, 0.0f);
  std::size_t steepest = 1;
  float grade = 0.0f;
  constexpr float kClearOfCrates = 10.0f;  // metres: half a truck and a crate, with room to settle
  const auto clear = [&](glm::vec2 at) {
    for (const glm::vec3& p : level().props) {
      if (glm::distance(at, glm::vec2(p.x, p.z)) < kClearOfCrates) return false;
    }
    return true;
  };
  for (std::size_t k = 1; k < road.points.size(); ++k) {
    const float g = (scenes::groundHeight(level(), road.points[k]) - scenes::groundHeight(level(), road.points[k - 1])) /
                    (road.along[k] - road.along[k - 1]);
    if (std::abs(g) > std::abs(grade) && clear(road.points[k])) steepest = k, grade = g;
  }
  ASSERT_GT(std::abs(grade), 0.05f);
  auto& pilot = GameObject::create("Pilot").addComponent<vehicle::Autopilot>();
  pilot.vehicle = *truck;  // no target: engine on, held on the handbrake
  GameObject& truckObject = truck->gameObject();
  auto* body = truckObject.getComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  const glm::vec2 along = road.points[steepest] - road.points[steepest - 1];
  for (const float facing : {0.0f, 180.0f}) {
    const glm::vec2 at = road.points[steepest];
    const float heading = glm::degrees(std::atan2(along.x, along.y)) + facing;
    truckObject.transform().setPositionAndRotation({at.x, scenes::groundHeight(level(), at) + 1.2f, at.y},
                                                   engine::quatFromEuler({0.0f, heading, 0.0f}));
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    rt.stepFrames(static_cast<int>(3.0 / rt.options().frameStep));
    const glm::vec3 parked = truckObject.transform().position();
    rt.stepFrames(static_cast<int>(8.0 / rt.options().frameStep));
    EXPECT_LT(glm::distance(truckObject.transform().position(), parked), 0.15f)
        << "rolled on a " << std::abs(grade) * 100.0f << "% slope, facing " << (facing == 0.0f ? "along" : "against")
        << " the route";
  }
  EXPECT_FALSE(gm->Failed_Panel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Levels, HillyLevelTest, ::testing::ValuesIn(hillyLevels()));

}  // namespace
