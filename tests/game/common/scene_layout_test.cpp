// The children components find by index are the ones the builders put there.
#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/look/camera.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "game/common/SceneLayout.h"
#include "game/menu/Main_Menu.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

using engine::Transform;
using game::SceneLayout;

// A null parent or a null child both give "(none)", so a missing child shows up as a failed name
// comparison instead of a null dereference.
std::string childName(Transform* parent, int index) {
  Transform* child = parent ? parent->getChild(index) : nullptr;
  return child ? child->name() : "(none)";
}

class SceneLayoutTest : public ::testing::Test {
 protected:
  // Registers the game's scenes on the fixture's runtime, loads the named one and runs a frame
  // before handing it back. The content is moved out of the result, so it can't be read again
  // afterwards. The check on it is EXPECT because gtest's ASSERT macros need a void function.
  engine::Scene& load(const char* scene) {
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    EXPECT_TRUE(loaded.content);
    // A static, so a value set by another test would still be there; it is set before the scene
    // loads.
    game::Main_Menu::levelNum = 0;
    scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
    rt.scenes().loadNow(scene);
    rt.step();
    return rt.scenes().activeScene();
  }
  engine::Runtime rt;
};

TEST_F(SceneLayoutTest, LevelButtonsHoldTheirLooksWhereTheMenuReadsThem) {
  engine::Scene& menu = load(scenes::kMenuScene);
  engine::GameObject* career = menu.find("Levelselection_MD1");
  engine::GameObject* challenge = menu.find("Levelselection_MD2");
  ASSERT_TRUE(career && challenge);
  int careerButtons = 0;
  for (Transform* button : career->transform().children()) {
    // Searching backwards from position 0 can match at the start only, which makes this a prefix
    // test: "Level3" is kept, "BackLevel" is skipped.
    if (button->name().rfind("Level", 0) != 0) continue;
    ++careerButtons;
    EXPECT_EQ(childName(button, SceneLayout::Mode1Button::Open), "Open") << button->name();
    EXPECT_EQ(childName(button, SceneLayout::Mode1Button::Lock), "Lock") << button->name();
    EXPECT_EQ(childName(button, SceneLayout::Mode1Button::Newest), "Newest") << button->name();
    EXPECT_EQ(childName(button, SceneLayout::Mode1Button::Shade), "Shade") << button->name();
  }
  // If no child had the prefix, the loop would skip them all and check nothing; this count makes
  // that a failure.
  EXPECT_GT(careerButtons, 0);
  int challengeButtons = 0;
  for (Transform* button : challenge->transform().children()) {
    if (button->name().rfind("Level", 0) != 0) continue;
    ++challengeButtons;
    EXPECT_EQ(childName(button, SceneLayout::Mode2Button::Open), "Open") << button->name();
    EXPECT_EQ(childName(button, SceneLayout::Mode2Button::Locked), "Locked") << button->name();
  }
  EXPECT_GT(challengeButtons, 0);
}

TEST_F(SceneLayoutTest, TheTrailerPointAndDriveCameraHoldWhatTheCouplingReads) {
  engine::Scene& level = load(scenes::kLevelScene);
  engine::GameObject* point = level.find("TrailerPoint");
  ASSERT_TRUE(point);
  Transform* p = &point->transform();
  EXPECT_EQ(childName(p, SceneLayout::TrailerPoint::Pose), "Pose");
  EXPECT_EQ(childName(p, SceneLayout::TrailerPoint::Marker), "Marker");
  // This one must stop the test, because the child at this index is dereferenced just below.
  ASSERT_EQ(childName(p, SceneLayout::TrailerPoint::Coupling), "AnimatedTrucks");

  Transform* coupling = p->getChild(SceneLayout::TrailerPoint::Coupling);
  // The copies take indices 0 up to TruckCopies - 1; the 2 more are SharedPart and CouplingView.
  EXPECT_EQ(coupling->childCount(), SceneLayout::Coupling::TruckCopies + 2);
  for (int truck = 0; truck < SceneLayout::Coupling::TruckCopies; ++truck) {
    EXPECT_EQ(childName(coupling, truck), "TruckCopy_" + std::to_string(truck));
  }
  EXPECT_EQ(childName(coupling, SceneLayout::Coupling::SharedPart), "SharedPart");
  EXPECT_EQ(childName(coupling, SceneLayout::Coupling::View), "CouplingView");

  engine::GameObject* rig = level.find("Drive_camera");
  ASSERT_TRUE(rig);
  // The camera is reached in two steps, pivot under the rig and eye under the pivot, and each
  // pointer is checked before the next step uses it.
  Transform* pivot = rig->transform().getChild(SceneLayout::DriveCamera::Pivot);
  ASSERT_TRUE(pivot);
  Transform* eye = pivot->getChild(SceneLayout::DriveCamera::Eye);
  ASSERT_TRUE(eye);
  EXPECT_NE(eye->gameObject().getComponent<engine::Camera>(), nullptr);
}

}  // namespace
