// A headless autoplay nobody watches builds its scenes without what only
// shows; what the game reads (colliders, triggers, bodies, tags and the
// objects found by name) must be there as in a watched run, at the same poses.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/store/pref_store.h"
#include "game/gameplay/Game_Manager.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"
#include "support/temp_dir.h"

namespace {

// One object: its path, pose, tag and what of it physics meets.
struct Entry {
  std::string line;
  bool physical = false;  // a collider or a body
  bool body = false;
};

void describe(const engine::Transform& t, const std::string& path, std::vector<Entry>& out) {
  char pose[256];
  const glm::vec3 p = t.position();
  const glm::quat q = t.rotation();
  std::snprintf(pose, sizeof pose, " %a %a %a %a %a %a %a", p.x, p.y, p.z, q.w, q.x, q.y, q.z);
  Entry e{path + pose + " tag=" + t.gameObject().tag()};
  for (const engine::Collider* c : t.gameObject().getComponents<engine::Collider>()) {
    e.line += c->isTrigger() ? " trigger" : " collider";
    e.physical = true;
  }
  if (t.gameObject().getComponent<engine::Rigidbody>()) {
    e.line += " body";
    e.physical = e.body = true;
  }
  out.push_back(e);
  for (const engine::Transform* child : t.children()) describe(*child, path + "/" + child->name(), out);
}

// The menu, or the level scene with every level shown, of a runtime
// watched or not.
class Build {
 public:
  explicit Build(bool unseen) : rt_(options(unseen)) {
    EXPECT_TRUE(rt_.prefs().open(dir_.path()));
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    EXPECT_TRUE(loaded.content);
    if (loaded.content) scenes::registerGameScenes(rt_, scenes::makeAssets(std::move(*loaded.content)));
  }
  std::vector<Entry> menu() {
    rt_.scenes().loadNow(scenes::kMenuScene);
    return roots();
  }
  std::vector<Entry> levels() {
    rt_.scenes().loadNow(scenes::kLevelScene);
    if (game::Game_Manager* gm = game::Game_Manager::_Instance.get()) {
      for (const auto& level : gm->Levels) level->setActive(true);
    }
    return roots();
  }

 private:
  static engine::RuntimeOptions options(bool unseen) {
    engine::RuntimeOptions o;
    o.unseen = unseen;
    return o;
  }
  std::vector<Entry> roots() {
    std::vector<Entry> out;
    for (const engine::Transform* t : rt_.scenes().activeScene().rootTransforms()) describe(*t, t->name(), out);
    return out;
  }
  tumblo::test::TempDir dir_{"tumblo-unseen-build"};
  engine::Runtime rt_;
};

std::vector<std::string> lines(const std::vector<Entry>& entries, bool physicalOnly) {
  std::vector<std::string> out;
  for (const Entry& e : entries) {
    if (!physicalOnly || e.physical) out.push_back(e.line);
  }
  return out;
}

bool has(const std::vector<Entry>& entries, const std::string& path) {
  return std::any_of(entries.begin(), entries.end(),
                     [&path](const Entry& e) { return e.line.compare(0, path.size() + 1, path + " ") == 0; });
}

TEST(UnseenBuildTest, TheMenuKeepsAllItsObjectsButTheShowcaseLandAndTheDisplayTrucksModels) {
  std::vector<Entry> watched, unseen;
  {
    Build w(false);
    watched = w.menu();
  }
  {
    Build u(true);
    unseen = u.menu();
  }
  // Nothing in the menu moves under physics: the land's static colliders
  // (its terrain, rails and walls) meet nothing, so leaving them out
  // changes nothing the menu does.
  for (const Entry& e : watched) EXPECT_FALSE(e.body) << e.line;
  EXPECT_TRUE(has(watched, "Environmnt/Terrain"));
  EXPECT_FALSE(has(unseen, "Environmnt/Terrain"));
  EXPECT_LT(unseen.size() + 100, watched.size()) << "the land's scenery is most of the menu";
  // Everything else is there, in the same order, at the same poses.
  std::vector<std::string> kept;
  const std::vector<std::string> unseenList = lines(unseen, false);
  const std::set<std::string> unseenLines(unseenList.begin(), unseenList.end());
  for (const Entry& e : watched) {
    if (unseenLines.count(e.line)) kept.push_back(e.line);
  }
  EXPECT_EQ(kept, unseenList);
  // What the menu and the autoplay find by name.
  for (const char* path : {"Main_Menu", "Canvas", "Vehicles", "Environmnt", "Environmnt/ShowcaseTruck",
                           "Environmnt/ShowcaseTruck/Chassis", "Environmnt/RainParticles",
                           "Environmnt/SnowParticles", "Environmnt/NightParticles", "Main Camera"}) {
    EXPECT_TRUE(has(unseen, path)) << path;
  }
  // Left out: the showcase's land, and the display trucks' models and
  // tyres (each truck and its painted chassis stay).
  std::size_t models = 0;
  for (const Entry& e : watched) {
    if (unseenLines.count(e.line)) continue;
    const bool truckPart = (e.line.rfind("Vehicles/", 0) == 0 || e.line.rfind("Environmnt/ShowcaseTruck/", 0) == 0) &&
                           e.line.find("/Chassis ") == std::string::npos;
    models += truckPart;
    EXPECT_TRUE(truckPart || e.line.rfind("Environmnt/", 0) == 0) << "left out: " << e.line;
  }
  EXPECT_GT(models, 0u);
}

TEST(UnseenBuildTest, EveryLevelHoldsTheSameCollidersTriggersAndBodiesAtTheSamePoses) {
  std::vector<Entry> watched, unseen;
  {
    Build w(false);
    watched = w.levels();
  }
  {
    Build u(true);
    unseen = u.levels();
  }
  const std::vector<std::string> physical = lines(watched, true);
  EXPECT_GT(physical.size(), 100u) << "every level's triggers, rails, walls and bodies";
  EXPECT_EQ(lines(unseen, true), physical);
  for (const char* path : {"Level_0/StartPoint", "Level_0/Timer", "Level_0/TrailerPoint", "Level_0/CheckPoints",
                           "Level_0/Finish/FinishTrigger"}) {
    EXPECT_TRUE(has(unseen, path)) << path;
  }
}

}  // namespace
