// A land is worked out once per launch and read by every build after the
// first: what the builds place must be the very numbers worked out afresh,
// and the tenth load of a scene must build what the first did.
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_field_collider.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/store/pref_store.h"
#include "game/gameplay/Game_Manager.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"
#include "scenes/land_plan.h"
#include "shipped_content.h"
#include "support/temp_dir.h"

namespace {

using tumblo::test::shipped;

// Every place a level's builder sets on its land.
std::vector<glm::vec3> placesOf(const scenes::LevelContent& level) {
  std::vector<glm::vec3> out{level.start.at, level.trailerPoint.at, level.finish.at};
  out.insert(out.end(), level.checkpoints.begin(), level.checkpoints.end());
  out.insert(out.end(), level.props.begin(), level.props.end());
  for (const scenes::ObstacleContent& o : level.obstacles) out.push_back(o.pose.at);
  for (const scenes::TrafficContent& t : level.traffic) out.insert(out.end(), t.path.begin(), t.path.end());
  return out;
}

TEST(LandPlanTest, WhatAPlanKeepsIsBitForBitWhatIsWorkedOutAfresh) {
  const scenes::GameContent& c = shipped();
  ASSERT_FALSE(c.gameplay.levels.empty());
  const scenes::RoadContent& road = c.look.world.road;
  scenes::LookLibrary look(c.look);
  for (std::size_t i = 0; i < c.gameplay.levels.size(); ++i) {
    const scenes::LevelContent& level = c.gameplay.levels[i];
    const scenes::LevelLook setting = scenes::levelLook(c.look, level);
    const int seed = static_cast<int>(i) + 1;
    scenes::LandPlan plan(level, setting.terrain, road, static_cast<int>(i), seed, scenes::LandPlan::Keep::Places);

    const scenes::FlatGround flat = scenes::levelFlatGround(level);
    const auto fresh = scenes::levelTerrain(level, setting.terrain, flat, seed);
    const std::vector<glm::vec3> places = placesOf(level);
    for (int round = 0; round < 2; ++round) {
      for (std::size_t k = 0; k < places.size(); ++k) {
        const glm::vec3 p = places[k];
        EXPECT_EQ(plan.on(p), p + glm::vec3(0.0f, fresh->sample(p.x, p.z), 0.0f))
            << "level " << i << " place " << k << " round " << round;
      }
    }
    const scenes::LandParts parts = plan.parts(look, *setting.scenery);
    ASSERT_TRUE(parts.field && parts.rails && parts.scenery);
    EXPECT_EQ(parts.field->heights, fresh->heights) << "level " << i;
    const scenes::RailPlan rails = scenes::railPlan(level, road, *fresh);
    ASSERT_EQ(parts.rails->pieces.size(), rails.pieces.size()) << "level " << i;
    for (std::size_t k = 0; k < rails.pieces.size(); ++k) {
      EXPECT_EQ(parts.rails->pieces[k].at, rails.pieces[k].at);
      EXPECT_EQ(parts.rails->pieces[k].size, rails.pieces[k].size);
    }
    EXPECT_EQ(parts.rails->tiles.size(), rails.tiles.size());
    const scenes::SceneryPlan scenery = scenes::sceneryPlan(level, static_cast<int>(i), look, *fresh, flat, *setting.scenery);
    EXPECT_EQ(parts.scenery->fixtures.size(), scenery.fixtures.size());
    ASSERT_EQ(parts.scenery->batches.size(), scenery.batches.size());
    for (std::size_t k = 0; k < scenery.batches.size(); ++k) {
      EXPECT_EQ(parts.scenery->batches[k].first, scenery.batches[k].first);
      EXPECT_EQ(parts.scenery->batches[k].second.size(), scenery.batches[k].second.size());
    }
    EXPECT_EQ(plan.besideStart(2.2f), scenes::besideStart(level, road, 2.2f)) << "level " << i;
    EXPECT_EQ(plan.besideStart(5.0f), scenes::besideStart(level, road, 5.0f)) << "another margin, another spot";
    EXPECT_EQ(plan.gates().size(), level.checkpoints.size());
  }
}

// The very bits, -0 told from 0.
template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool sameRails(const scenes::RailPlan& a, const scenes::RailPlan& b) {
  if (!sameBits(a.pieces, b.pieces) || a.tiles.size() != b.tiles.size() || a.top != b.top ||
      a.material != b.material) {
    return false;
  }
  for (std::size_t t = 0; t < a.tiles.size(); ++t) {
    if (a.tiles[t].first != b.tiles[t].first || a.tiles[t].second.size() != b.tiles[t].second.size()) return false;
    for (std::size_t r = 0; r < a.tiles[t].second.size(); ++r) {
      if (!sameBits(a.tiles[t].second[r], b.tiles[t].second[r])) return false;
    }
  }
  return true;
}

// The heights and rails a launch on the shipped content reads instead of
// working them out are what each level's land works out, bit for bit (the
// field is the wheels' ground, the rails its colliders), and a plan reads
// what it is given only for its own grid, and only whole.
TEST(LandPlanTest, KnownLandsAreTheLevelsOwnAndReadOnlyWhereTheyFit) {
  const auto built = scenes::makeAssets(shipped());
  const std::string packed = scenes::packLands(*built);
  const auto reading = scenes::makeAssets(shipped());
  reading->land->knowLands(packed);
  const scenes::GameContent& c = shipped();
  ASSERT_GT(c.gameplay.levels.size(), 1u);
  for (std::size_t i = 0; i < c.gameplay.levels.size(); ++i) {
    const scenes::LevelContent& level = c.gameplay.levels[i];
    const scenes::LevelLook setting = scenes::levelLook(c.look, level);
    const auto fresh = scenes::levelTerrain(level, setting.terrain, scenes::levelFlatGround(level),
                                            static_cast<int>(i) + 1);
    const std::shared_ptr<scenes::LandPlan> plan = scenes::levelLand(*reading, i);
    const auto field = plan->field();
    EXPECT_TRUE(sameBits(field->heights, fresh->heights)) << "level " << i;
    EXPECT_EQ(field->columns, fresh->columns);
    EXPECT_EQ(field->origin, fresh->origin);
    for (const glm::vec3& p : placesOf(level)) {
      EXPECT_EQ(plan->on(p).y, p.y + fresh->sample(p.x, p.z)) << "level " << i;
    }
    scenes::LandPlan afresh(level, setting.terrain, c.look.world.road, static_cast<int>(i), static_cast<int>(i) + 1,
                            scenes::LandPlan::Keep::Places);
    EXPECT_TRUE(sameBits(plan->gates(), afresh.gates())) << "level " << i;
    const scenes::RailPlan rails = scenes::railPlan(level, c.look.world.road, *fresh);
    EXPECT_GT(rails.pieces.size(), 10u);
    EXPECT_TRUE(sameRails(*plan->rails(*field), rails)) << "level " << i;
    // Bytes that are not a whole plan are none.
    const std::string packedRails = scenes::packRails(rails);
    ASSERT_TRUE(scenes::unpackRails(packedRails, c.look.world.road));
    EXPECT_FALSE(scenes::unpackRails(std::string_view(packedRails).substr(0, packedRails.size() - 1), c.look.world.road));
    EXPECT_FALSE(scenes::unpackRails(packedRails + "x", c.look.world.road));
  }
  // Heights of the right length are read as given; of any other, not at all.
  const auto field = scenes::levelLand(*built, 0)->field();
  const std::vector<float> flat(field->heights.size(), 7.0f);
  const std::string bytes(reinterpret_cast<const char*>(flat.data()), flat.size() * sizeof(float));
  for (const std::string& given : {bytes, bytes.substr(4), bytes + "abcd"}) {
    scenes::LandPlan plan(c.gameplay.levels[0], scenes::levelLook(c.look, c.gameplay.levels[0]).terrain,
                          c.look.world.road, 0, 1, scenes::LandPlan::Keep::Places);
    plan.knowHeights(given);
    plan.knowRails("not a rail plan");
    // One gate, for a level with more checkpoints: not its gates.
    const std::uint32_t one = 1;
    const scenes::LandPlan::Gate gate{45.0f, glm::vec2(1.0f)};
    plan.knowGates(std::string(reinterpret_cast<const char*>(&one), sizeof one) +
                   std::string(reinterpret_cast<const char*>(&gate), sizeof gate));
    const bool fits = given.size() == bytes.size();
    EXPECT_TRUE(sameRails(*plan.rails(*field), scenes::railPlan(c.gameplay.levels[0], c.look.world.road, *field)));
    EXPECT_TRUE(sameBits(plan.field()->heights, fits ? flat : field->heights)) << given.size();
    EXPECT_EQ(plan.on(c.gameplay.levels[0].start.at).y == c.gameplay.levels[0].start.at.y + 7.0f, fits);
    EXPECT_TRUE(sameBits(plan.gates(), scenes::levelLand(*built, 0)->gates()));
  }
  // A pack cut short keeps the lands before the cut, and none from it on.
  const auto cut = scenes::makeAssets(shipped());
  cut->land->knowLands(std::string_view(packed).substr(0, packed.size() / 2));
  EXPECT_TRUE(sameBits(scenes::levelLand(*cut, 0)->field()->heights, field->heights));
  const std::size_t last = c.gameplay.levels.size() - 1;
  EXPECT_TRUE(sameBits(scenes::levelLand(*cut, last)->field()->heights, scenes::levelLand(*built, last)->field()->heights));
}

// A level's parts are a few hundred kilobytes that only the level being
// played needs: the levels' plans let them go with the objects built from
// them; the menu's plan keeps them, as every opening of the menu builds them.
TEST(LandPlanTest, OnlyAPlanKeepingItsPartsHoldsThemOnceNothingBuiltHoldsThem) {
  const scenes::GameContent& c = shipped();
  const scenes::LevelContent& level = c.gameplay.levels.front();
  scenes::LookLibrary look(c.look);
  for (const auto keep : {scenes::LandPlan::Keep::Parts, scenes::LandPlan::Keep::Places}) {
    scenes::LandPlan plan(level, c.look.world.terrain, c.look.world.road, 0, 1, keep);
    std::weak_ptr<const engine::HeightField> field;
    std::weak_ptr<const scenes::RailPlan> rails;
    std::weak_ptr<const scenes::SceneryPlan> scenery;
    std::vector<float> heights;
    {
      const scenes::LandParts parts = plan.parts(look, c.look.world.scenery);
      field = parts.field;
      rails = parts.rails;
      scenery = parts.scenery;
      heights = parts.field->heights;
    }
    const bool kept = keep == scenes::LandPlan::Keep::Parts;
    EXPECT_EQ(!field.expired(), kept);
    EXPECT_EQ(!rails.expired(), kept);
    EXPECT_EQ(!scenery.expired(), kept);
    const scenes::LandParts again = plan.parts(look, c.look.world.scenery);
    EXPECT_EQ(again.field->heights, heights);
    EXPECT_EQ(again.field == field.lock(), kept);
    // Another scenery list is another scenery, on the same field.
    const std::vector<scenes::SceneryContent> none;
    const scenes::LandParts bare = plan.parts(look, none);
    EXPECT_TRUE(bare.scenery->batches.empty());
    EXPECT_FALSE(again.scenery->batches.empty());
    EXPECT_EQ(bare.field->heights, heights);
  }
}

// Every object under `root` with its pose (and a box's size), exactly.
void describe(const engine::Transform& t, const std::string& path, std::vector<std::string>& out) {
  char line[512];
  const glm::vec3 p = t.position();
  const glm::quat q = t.rotation();
  std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a %a", path.c_str(), p.x, p.y, p.z, q.w, q.x, q.y, q.z);
  std::string entry = line;
  if (const auto* box = t.gameObject().getComponent<engine::BoxCollider>()) {
    std::snprintf(line, sizeof line, " box %a %a %a", box->size().x, box->size().y, box->size().z);
    entry += line;
  }
  out.push_back(entry);
  for (const engine::Transform* child : t.children()) describe(*child, path + "/" + child->name(), out);
}

class LandPlanSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rt.prefs().open(dir.path()));
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    ASSERT_TRUE(loaded.content);
    scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
  }
  // A root object of the active scene, shown or not.
  engine::GameObject* root(const std::string& name) {
    for (engine::Transform* t : rt.scenes().activeScene().rootTransforms()) {
      if (t->name() == name) return &t->gameObject();
    }
    return nullptr;
  }
  // The level scene, built and awake, with every level shown so each builds
  // its land; nothing has moved yet. Its land's fields are kept in `fields`.
  using Fields = std::vector<std::shared_ptr<const engine::HeightField>>;
  std::vector<std::string> levelsBuilt(Fields& fields) {
    rt.scenes().loadNow(scenes::kLevelScene);
    game::Game_Manager* gm = game::Game_Manager::_Instance.get();
    EXPECT_NE(gm, nullptr);
    std::vector<std::string> out;
    if (!gm) return out;
    fields.clear();
    for (const auto& level : gm->Levels) {
      level->setActive(true);
      describe(level->transform(), level->name(), out);
      const engine::Transform* terrain = level->transform().find("Terrain");
      const auto* collider = terrain ? terrain->gameObject().getComponent<engine::HeightFieldCollider>() : nullptr;
      fields.push_back(collider ? collider->field() : nullptr);
    }
    return out;
  }
  std::vector<std::string> showcaseBuilt() {
    rt.scenes().loadNow(scenes::kMenuScene);
    std::vector<std::string> out;
    engine::GameObject* backdrop = root("Environmnt");
    EXPECT_NE(backdrop, nullptr);
    if (backdrop) describe(backdrop->transform(), "Environmnt", out);
    return out;
  }

  tumblo::test::TempDir dir{"tumblo-land-plan"};
  engine::Runtime rt;
};

TEST_F(LandPlanSceneTest, EveryLoadOfTheLevelSceneBuildsTheSameLevelsOnTheSameLand) {
  // The first load's fields are held, so none of the second's could reuse their memory.
  Fields first, second;
  const std::vector<std::string> a = levelsBuilt(first);
  const std::vector<std::string> b = levelsBuilt(second);
  EXPECT_GT(a.size(), 1000u) << "every level with its land";
  EXPECT_EQ(a, b);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_TRUE(first[i] && second[i]) << "level " << i;
    EXPECT_EQ(first[i]->heights, second[i]->heights) << "level " << i;
    for (std::size_t k = 0; k < i; ++k) EXPECT_NE(first[i]->heights, first[k]->heights) << "each level its own land";
  }
}

TEST_F(LandPlanSceneTest, EveryOpeningOfTheMenuBuildsTheSameShowcaseOnTheLandTheFirstWorkedOut) {
  const auto field = [this]() -> std::shared_ptr<const engine::HeightField> {
    engine::GameObject* backdrop = root("Environmnt");
    const engine::Transform* terrain = backdrop ? backdrop->transform().find("Terrain") : nullptr;
    const auto* collider = terrain ? terrain->gameObject().getComponent<engine::HeightFieldCollider>() : nullptr;
    return collider ? collider->field() : nullptr;
  };
  const std::vector<std::string> a = showcaseBuilt();
  const auto first = field();
  const std::vector<std::string> b = showcaseBuilt();
  EXPECT_GT(a.size(), 50u);
  EXPECT_EQ(a, b);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(field(), first);
}

// A hidden level holds only what the flow reads before it is shown: its
// start, timer and checkpoints (and its setting's sky). Shown, it builds
// its things, in the order and at the poses a build of every level at once
// gives them (the list of objects scripts may name is built so).
TEST(LevelOnFirstShowTest, AShownLevelHasTheThingsABuildOfEveryLevelAtOnceGivesIt) {
  tumblo::test::TempDir dir{"tumblo-level-things"};
  engine::Runtime rt;
  ASSERT_TRUE(rt.prefs().open(dir.path()));
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  const auto assets = scenes::makeAssets(std::move(*loaded.content));
  scenes::registerGameScenes(rt, assets);
  rt.scenes().registerScene(
      {"Whole", 3, [assets](engine::Scene& s) { scenes::buildLevelScene(s, *assets, scenes::SceneBuild::Whole); }});
  const auto levels = [&rt] {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : rt.scenes().activeScene().rootTransforms()) {
      if (t->name().rfind("Level_", 0) == 0) out.push_back(&t->gameObject());
    }
    return out;
  };
  ASSERT_TRUE(rt.scenes().buildUnwoken("Whole"));
  std::vector<std::vector<std::string>> whole;
  std::vector<std::vector<std::string>> wholeChildren;
  for (engine::GameObject* level : levels()) {
    describe(level->transform(), level->name(), whole.emplace_back());
    auto& names = wholeChildren.emplace_back();
    for (const engine::Transform* c : level->transform().children()) names.push_back(c->name());
  }
  ASSERT_EQ(whole.size(), assets->content.gameplay.levels.size());
  // Each level's trailer, as a whole build makes it.
  const auto trailers = [&rt]() -> engine::Transform* {
    for (engine::Transform* t : rt.scenes().activeScene().rootTransforms()) {
      if (t->name() == "Trailers") return t;
    }
    return nullptr;
  };
  std::vector<std::vector<std::string>> wholeTrailers;
  ASSERT_NE(trailers(), nullptr);
  for (const engine::Transform* t : trailers()->children()) describe(*t, t->name(), wholeTrailers.emplace_back());
  ASSERT_EQ(wholeTrailers.size(), whole.size());

  rt.scenes().loadNow(scenes::kLevelScene);
  const std::vector<engine::GameObject*> shown = levels();
  ASSERT_EQ(shown.size(), whole.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    engine::Transform& root = shown[i]->transform();
    std::vector<std::string> hidden;
    for (const engine::Transform* c : root.children()) hidden.push_back(c->name());
    ASSERT_GE(hidden.size(), 3u);
    EXPECT_EQ(hidden[0], "StartPoint");
    EXPECT_EQ(hidden[1], "Timer");
    EXPECT_EQ(hidden[2], "CheckPoints");
    EXPECT_LT(hidden.size(), wholeChildren[i].size()) << "level " << i << ": its things wait";

    shown[i]->setActive(true);
    // Its land comes after its things; the rest is what the whole build made.
    std::vector<std::string> children;
    for (const engine::Transform* c : root.children()) children.push_back(c->name());
    ASSERT_GE(children.size(), wholeChildren[i].size());
    children.resize(wholeChildren[i].size());
    EXPECT_EQ(children, wholeChildren[i]) << "level " << i;
    std::vector<std::string> things;
    for (std::size_t k = 0; k < wholeChildren[i].size(); ++k) {
      describe(*root.getChild(static_cast<int>(k)), root.name() + "/" + root.getChild(static_cast<int>(k))->name(),
               things);
    }
    // The whole build's entries after the root's own line.
    std::vector<std::string> expected(whole[i].begin() + 1, whole[i].end());
    EXPECT_EQ(things, expected) << "level " << i;
  }
  // A trailer waits for its first showing to dress in its models, then has
  // what the whole build gave it, in the same order and poses.
  ASSERT_NE(trailers(), nullptr);
  const std::vector<engine::Transform*> loadedTrailers = trailers()->children();
  ASSERT_EQ(loadedTrailers.size(), wholeTrailers.size());
  for (std::size_t i = 0; i < loadedTrailers.size(); ++i) {
    std::vector<std::string> before, after;
    describe(*loadedTrailers[i], loadedTrailers[i]->name(), before);
    EXPECT_LT(before.size(), wholeTrailers[i].size()) << "trailer " << i << ": its models wait";
    loadedTrailers[i]->gameObject().setActive(true);
    describe(*loadedTrailers[i], loadedTrailers[i]->name(), after);
    EXPECT_EQ(after, wholeTrailers[i]) << "trailer " << i;
  }
}

}  // namespace
