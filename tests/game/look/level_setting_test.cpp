// The Mode 2 levels built in their settings from the shipped content: each
// level's own sky and weather hold while it plays, its scenery is its
// setting's (containers at the port, no trees in the quarry), and none of
// it stands on the road.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/game_object.h"
#include "engine/look/atmosphere.h"
#include "engine/look/light.h"
#include "engine/look/mesh_renderer.h"
#include "engine/look/particle_layer.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "game/gameplay/ManageSeasons_Gameplay.h"
#include "game/menu/Main_Menu.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"
#include "scenes/world_look.h"

namespace {

using engine::GameObject;

class LevelSettingTest : public ::testing::Test {
 protected:
  void load(int level) {
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    ASSERT_TRUE(loaded.content) << loaded.errors.front();
    content = *loaded.content;
    loaded.content->gameplay.designerLevel = level;
    game::Main_Menu::levelNum = level;
    scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
    rt.scenes().loadNow(scenes::kLevelScene);
    rt.step();
  }

  GameObject* levelRoot(int level) {
    GameObject* found = nullptr;
    rt.scenes().forEachObject([&](GameObject& o) {
      if (!found && o.name() == "Level_" + std::to_string(level) && !o.transform().parent()) found = &o;
    });
    return found;
  }

  // The materials the level's scenery is drawn in.
  std::set<std::string> sceneryMaterials(GameObject& root) {
    std::set<std::string> out;
    engine::Transform* scenery = root.transform().find("Scenery");
    if (!scenery) return out;
    for (engine::Transform* t : scenery->children()) {
      if (auto* r = t->gameObject().getComponent<engine::MeshRenderer>()) out.insert(r->sharedMaterial()->name());
    }
    return out;
  }

  engine::Runtime rt;
  scenes::GameContent content;
};

TEST_F(LevelSettingTest, TheLevelPlayedIsSeenInItsSettingAndModeOneInTheDay) {
  load(10);
  engine::Atmosphere* air = engine::Atmosphere::current();
  ASSERT_NE(air, nullptr);
  EXPECT_EQ(air->gameObject().name(), "Setting_night");
  EXPECT_EQ(air->transform().parent(), &levelRoot(10)->transform());
  EXPECT_GT(air->localLights, 0.0f);
  // Its rain falls inside the setting, so the renderer keeps it whatever the
  // scene-wide season cycle switches.
  bool rain = false;
  rt.scenes().forEachObject([&](GameObject& o) {
    auto* layer = o.getComponent<engine::ParticleLayer>();
    if (layer && o.activeInHierarchy() && layer->kind() == engine::ParticleKind::Rain &&
        o.transform().parent() == &air->transform()) {
      rain = true;
    }
  });
  EXPECT_TRUE(rain);
  // The season cycle runs on (its sky changes at the interval) without
  // taking the level's atmosphere away.
  for (double t = 0; t < content.gameplay.seasonInterval + 1.0; t += rt.options().frameStep) rt.step();
  EXPECT_EQ(engine::Atmosphere::current(), air);
}

TEST_F(LevelSettingTest, TheFloorRiverTyresAndSeasonSkiesComeFromContent) {
  load(0);
  const scenes::WorldContent& world = content.look.world;
  std::map<std::string, std::string> materialOf;
  std::map<std::string, int> uses;
  rt.scenes().forEachObject([&](GameObject& o) {
    if (auto* r = o.getComponent<engine::MeshRenderer>(); r && r->sharedMaterial()) {
      materialOf.emplace(o.name(), r->sharedMaterial()->name());
      ++uses[r->sharedMaterial()->name()];
    }
  });
  EXPECT_EQ(materialOf["Ground"], world.floorMaterial);
  // The river scrolls its own copy of the material.
  EXPECT_EQ(materialOf["River"], world.riverMaterial + " (Instance)");
  // The physics builders' tyres of trucks and trailers.
  EXPECT_GT(uses[world.tyreMaterial], 16);
  EXPECT_EQ(uses.count("tyre"), 0u);
  GameObject* seasons = nullptr;
  rt.scenes().forEachObject([&](GameObject& o) {
    if (o.name() == "Seasons") seasons = &o;
  });
  ASSERT_NE(seasons, nullptr);
  auto* cycle = seasons->getComponent<game::ManageSeasons_Gameplay>();
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(glm::vec3(cycle->SkyBoxNight->color()), world.skies.night);
  EXPECT_EQ(glm::vec3(cycle->SkyBoxSunny->color()), world.skies.sunny);
}

// A level that names its trailer's model gets it, on the coupled trailer
// and on the copy the coupling shows: the port's instruction sends the
// player to a tanker, and a tanker is what stands there.
TEST_F(LevelSettingTest, ALevelsNamedTrailerModelIsTheOneDrawn) {
  load(8);
  ASSERT_EQ(content.gameplay.levels.at(8).trailerModel, "trailer_tanker");
  EXPECT_NE(content.gameplay.levels.at(8).instruction.find("tanker"), std::string::npos);
  // The trailer dresses in its models when first shown, as coupling shows it.
  GameObject* trailer = nullptr;
  rt.scenes().forEachObject([&](GameObject& o) {
    if (o.name() == "Trailer_8") trailer = &o;
  });
  ASSERT_NE(trailer, nullptr);
  trailer->setActive(true);
  int tankers = 0, others = 0;
  rt.scenes().forEachObject([&](GameObject& o) {
    const engine::Transform* dressed = o.transform().parent();
    if (!dressed) return;
    const std::string& holder = dressed->gameObject().name();
    if (holder != "Trailer_8" && !(holder == "SharedPart" && &o.transform().root() == &levelRoot(8)->transform())) {
      return;
    }
    if (o.name() == "trailer_tanker_Look") ++tankers;
    else if (o.name().rfind("trailer_", 0) == 0 && o.name().find("_Look") != std::string::npos) ++others;
  });
  EXPECT_EQ(tankers, 2);
  EXPECT_EQ(others, 0);
}

TEST_F(LevelSettingTest, AModeOneLevelHasNoAtmosphereOfItsOwn) {
  load(0);
  EXPECT_EQ(engine::Atmosphere::current(), nullptr);
  ASSERT_NE(levelRoot(0), nullptr);
  EXPECT_EQ(levelRoot(0)->transform().find("Setting_port"), nullptr);
}

struct Expect {
  int level;
  std::string setting;
  std::vector<std::string> has;
  std::vector<std::string> hasNot;
};

class SettingSceneryTest : public LevelSettingTest, public ::testing::WithParamInterface<Expect> {};

TEST_P(SettingSceneryTest, ItsOwnSceneryAndNoneOfItOnTheRoad) {
  const Expect& e = GetParam();
  load(e.level);  // a level's land is built when it first shows
  const scenes::LevelContent& level = content.gameplay.levels.at(static_cast<std::size_t>(e.level));
  ASSERT_EQ(level.setting, e.setting);
  GameObject* root = levelRoot(e.level);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->transform().find("Setting_" + e.setting), nullptr);
  const std::set<std::string> materials = sceneryMaterials(*root);
  for (const std::string& m : e.has) EXPECT_TRUE(materials.count(m)) << "no " << m;
  for (const std::string& m : e.hasNot) EXPECT_FALSE(materials.count(m)) << m;
  // Nothing of the scenery over the asphalt, however tall or long: the road
  // and the triggers on it stay clear.
  const float asphaltEdge = content.look.world.road.width * 0.5f;
  const scenes::RoadLine road = scenes::roadLine(scenes::levelRoute(level), 0.5f, 0.0f);
  std::size_t vertices = 0;
  for (engine::Transform* t : root->transform().find("Scenery")->children()) {
    auto* r = t->gameObject().getComponent<engine::MeshRenderer>();
    if (!r || !r->mesh()) continue;
    for (const auto& v : r->mesh()->vertices) {
      ++vertices;
      float best = 1e9f;
      for (glm::vec2 q : road.points) best = std::min(best, glm::length(glm::vec2(v.position.x, v.position.z) - q));
      ASSERT_GT(best, asphaltEdge + 0.3f) << t->gameObject().name();
    }
  }
  EXPECT_GT(vertices, 2000u) << "hardly any scenery";
  // Lamps only where the setting has street lights; every garage truck and
  // the traffic carry headlights.
  int lamps = 0, headlights = 0;
  rt.scenes().forEachObject([&](GameObject& o) {
    auto* l = o.getComponent<engine::Light>();
    if (!l) return;
    if (o.name() == "Lamp" && o.transform().isChildOf(root->transform())) ++lamps;
    if (o.name() == "Headlights" && l->type() == engine::LightType::Spot) ++headlights;
  });
  EXPECT_EQ(lamps > 5, materials.count("lamp_glow") == 1) << lamps << " lamps";
  EXPECT_GE(headlights, 4 + 1);
}

INSTANTIATE_TEST_SUITE_P(
    ModeTwo, SettingSceneryTest,
    ::testing::Values(Expect{8, "port", {"container_red", "container_blue", "sea", "crane_yellow", "lamp_glow"}, {"pine", "leaves"}},
                      Expect{9, "snow", {"pine", "snow_white"}, {"container_red", "rock_layers", "lamp_glow"}},
                      Expect{10, "night", {"lamp_glow", "pole_grey", "leaves"}, {"container_red", "rock_layers"}},
                      Expect{11, "quarry", {"rock_layers", "spoil"}, {"pine", "leaves", "bark", "container_red"}}),
    [](const ::testing::TestParamInfo<Expect>& info) { return info.param.setting; });

}  // namespace
