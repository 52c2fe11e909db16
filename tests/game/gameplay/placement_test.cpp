// What the shipped scenes carry for the player to meet: the chosen truck's
// showcase tyres switched off, a driver with hands on the wheel, birds that
// glide toward the finish, banner strips, and the platform plugins kept once.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/look/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/store/pref_store.h"
#include "game/ads/Banner_Adds.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/MoveObjctSmothly.h"
#include "game/gameplay/TyresManage.h"
#include "game/menu/Main_Menu.h"
#include "game/menu/Rotate_GameobjctInput.h"
#include "game/services/InAppReview.h"
#include "game/startup/PluginManager.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"
#include "support/temp_dir.h"

namespace {

using engine::GameObject;

// Each test gets its own runtime with the shipped scenes registered but none loaded, so a test
// picks its scene with loadNow and must step before looking at what the scene's scripts have set
// up.
class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Preferences go to a fresh temporary folder, so no saved progress from another test or run
    // decides which truck or level is chosen.
    ASSERT_TRUE(rt.prefs().open(dir.path()));
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    ASSERT_TRUE(loaded.content);
    scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
  }
  // In the active scene or among the objects kept across loads.
  GameObject* find(const std::string& path) {
    // Scenes are searched in their loaded order and the first match wins; an empty slot in the
    // list is skipped. With no match the result is null.
    for (engine::Scene* scene : rt.scenes().loadedScenes()) {
      if (GameObject* o = scene ? scene->find(path) : nullptr) return o;
    }
    return nullptr;
  }

  // Declared before the runtime so that it is destroyed after it: the folder outlives the
  // preference store opened inside it.
  tumblo::test::TempDir dir{"tumblo-placement"};
  engine::Runtime rt;
};

TEST_F(PlacementTest, TheChosenTrucksShowcaseTyresAreOffAndItsDriverHoldsTheWheel) {
  rt.scenes().loadNow(scenes::kLevelScene);
  rt.stepFrames(3);
  game::Game_Manager* gm = game::Game_Manager::_Instance.get();
  ASSERT_NE(gm, nullptr);
  GameObject* truck = gm->Vehicle_Selected.get();
  ASSERT_NE(truck, nullptr);
  auto* tyres = truck->getComponent<game::TyresManage>();
  ASSERT_NE(tyres, nullptr);
  // Without this minimum an empty list would let the loop below pass with nothing checked.
  EXPECT_GE(tyres->AllTyres.size(), 4u);
  for (const auto& spin : tyres->AllTyres) {
    ASSERT_TRUE(spin);
    EXPECT_NE(dynamic_cast<game::Rotate_GameobjctInput*>(spin.get()), nullptr);
    EXPECT_FALSE(spin->enabled()) << "the level's wheels turn with the road, not on show";
  }

  engine::Transform* driver = truck->transform().find("Driver");
  ASSERT_NE(driver, nullptr);
  EXPECT_GE(driver->gameObject().getComponentsInChildren<engine::MeshRenderer>().size(), 4u)
      << "a figure the player can see in the cab";
  engine::Transform* left = driver->find("LeftHand");
  engine::Transform* grip = truck->transform().find("SteeringWheel/LeftGrip");
  ASSERT_TRUE(left && grip);
  // Both positions are in world space, so the hand and the grip may hang under different parents
  // and still be compared, here to within a millimetre.
  EXPECT_LT(glm::distance(left->position(), grip->position()), 1e-3f);
  rt.stepSeconds(1.0);
  EXPECT_LT(glm::distance(left->position(), grip->position()), 1e-3f) << "and keeps it there";
}

TEST_F(PlacementTest, BirdsGlideTowardTheFinishAndTheBannerStripsAreMarked) {
  rt.scenes().loadNow(scenes::kLevelScene);
  rt.step();
  game::Game_Manager* gm = game::Game_Manager::_Instance.get();
  ASSERT_NE(gm, nullptr);
  GameObject* level = gm->Levels.at(static_cast<std::size_t>(gm->Level_Number)).get();
  engine::Transform* birds = level->transform().find("Birds");
  engine::Transform* finish = level->transform().find("Finish");
  ASSERT_TRUE(birds && finish);
  auto* glide = birds->gameObject().getComponent<game::MoveObjctSmothly>();
  ASSERT_NE(glide, nullptr);
  // The birds head for a point set off from the finish, not for the finish itself, so the distance
  // has to be measured to that point.
  const glm::vec3 goal = finish->position() + glide->offset;
  const float before = glm::distance(birds->position(), goal);
  rt.stepSeconds(2.0);
  // Two seconds of straight flight must close the gap by twice the speed: at a speed of 3, by 6,
  // give or take 0.2. Flying off course or arriving early would close it by less.
  EXPECT_NEAR(before - glm::distance(birds->position(), goal), 2.0f * glide->speed, 0.2f);
  EXPECT_EQ(find("GP_Canvas/BannerSpaceTop")->getComponent<game::Banner_Adds>() != nullptr, true);
  EXPECT_NE(find("GP_Canvas/BannerSpaceBottom"), nullptr);
}

TEST_F(PlacementTest, ThePlatformPluginsAreKeptOnceAcrossMenuVisits) {
  rt.scenes().loadNow(scenes::kMenuScene);
  rt.step();
  GameObject* services = find("Services");
  ASSERT_NE(services, nullptr);
  EXPECT_NE(services->getComponent<game::PluginManager>(), nullptr);
  EXPECT_NE(find("Canvas/BannerSpaceTop"), nullptr);
  // A Ref turns false once its object is destroyed, which a plain pointer could not show after the
  // reloads below.
  const engine::Ref<GameObject> first(*services);
  for (int visit = 0; visit < 2; ++visit) {
    rt.scenes().loadNow(scenes::kMenuScene);
    rt.stepFrames(2);
  }
  ASSERT_TRUE(first) << "kept across the loads";
  int copies = 0;
  for (engine::Scene* scene : rt.scenes().loadedScenes()) {
    if (!scene) continue;
    // The comparison adds 1 for each root with that name, over every loaded scene, so the kept
    // object and a leftover copy in the new menu would both count.
    for (GameObject* o : scene->rootObjects()) copies += o->name() == "Services";
  }
  EXPECT_EQ(copies, 1) << "a later menu's copy gives way to the first";
  // The singleton must still point at the surviving object, not at a later copy that has been
  // removed.
  EXPECT_EQ(&game::InAppReview::Instance()->gameObject(), first.get());
}

}  // namespace
