// The level takes its trigger boxes, truck paints and trailers' running gear
// from the content.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/look/material.h"
#include "engine/look/mesh_renderer.h"
#include "engine/look/texture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "game/menu/Main_Menu.h"
#include "game/ui/AutoTypeText.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

namespace {

// A missing object or collider gives a size of -1 on each axis, which no expected size equals, so
// the comparison fails without a null dereference.
glm::vec3 triggerSize(engine::Scene& scene, const char* object) {
  engine::GameObject* o = scene.find(object);
  auto* box = o ? o->getComponent<engine::BoxCollider>() : nullptr;
  return box ? box->size() : glm::vec3(-1.0f);
}

// Edits the loaded content first, then hands it over by move and looks for the edited values on
// the built objects. All edits must come before makeAssets, as content is not to be read after the
// move.
TEST(ContentTuningTest, TriggerSizesPropsTypingAndTrucksPaintsAndDragComeFromTheContent) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  scenes::GameContent content = std::move(*loaded.content);
  // In the order checked below: the trailer point, the checkpoints and the finish.
  content.gameplay.triggers = {{9.0f, 4.5f, 7.0f}, {13.0f, 6.0f, 5.0f}, {15.0f, 5.5f, 9.0f}};
  content.gameplay.prop = {{1.5f, 0.8f, 2.0f}, 450.0f};
  content.gameplay.instructionLetterSeconds = 0.125f;
  // The edits go by index but the truck is later found by name; this ties the two together, so a
  // reordered truck list stops here with a clear message.
  ASSERT_EQ(content.gameplay.trucks[0].object, "Truck_Hauler");
  content.gameplay.trucks[0].drive.resistance = {0.015f, 7.5f};
  // The checks on Prop_0 need a prop listed in level 0.
  ASSERT_FALSE(content.gameplay.levels[0].props.empty());
  // These fractions are exact in binary, so the plain == on the texture's colour needs no
  // tolerance.
  const glm::vec3 paint{0.25f, 0.5f, 0.75f};
  // Set on the menu's entry for the truck, yet looked for on the truck in the level: the level
  // takes its paint from there.
  content.menu.trucks[0].paintColour = paint;
  game::Main_Menu::levelNum = 0;

  engine::Runtime rt;
  scenes::registerGameScenes(rt, scenes::makeAssets(std::move(content)));
  rt.scenes().loadNow(scenes::kLevelScene);
  rt.step();
  engine::Scene& level = rt.scenes().activeScene();
  EXPECT_EQ(triggerSize(level, "TrailerPoint"), glm::vec3(9.0f, 4.5f, 7.0f));
  EXPECT_EQ(triggerSize(level, "CheckPoint_0"), glm::vec3(13.0f, 6.0f, 5.0f));
  EXPECT_EQ(triggerSize(level, "FinishTrigger"), glm::vec3(15.0f, 5.5f, 9.0f));
  EXPECT_EQ(triggerSize(level, "Prop_0"), glm::vec3(1.5f, 0.8f, 2.0f));
  engine::GameObject* crate = level.find("Prop_0");
  ASSERT_TRUE(crate && crate->getComponent<engine::Rigidbody>());
  EXPECT_FLOAT_EQ(crate->getComponent<engine::Rigidbody>()->mass(), 450.0f);
  engine::GameObject* instructions = level.find("Instructions");
  ASSERT_TRUE(instructions && instructions->getComponent<game::AutoTypeText>());
  EXPECT_FLOAT_EQ(instructions->getComponent<game::AutoTypeText>()->letterSpeed, 0.125f);

  // Some renderer of the first truck wears the paint.
  engine::GameObject* truck = level.find("Truck_Hauler");
  ASSERT_TRUE(truck && truck->getComponent<vehicle::VehicleController>());
  EXPECT_FLOAT_EQ(truck->getComponent<vehicle::VehicleController>()->resistance.rollingCoefficient, 0.015f);
  EXPECT_FLOAT_EQ(truck->getComponent<vehicle::VehicleController>()->resistance.dragArea, 7.5f);
  bool painted = false;
  for (auto* r : truck->getComponentsInChildren<engine::MeshRenderer>(true)) {
    const auto material = r->sharedMaterial();
    const auto texture = material ? material->mainTexture() : nullptr;
    // The conversion to vec3 drops alpha, so red, green and blue decide. One matching renderer is
    // enough, and once painted is true it stays true.
    painted = painted || (texture && glm::vec3(texture->color) == paint);
  }
  EXPECT_TRUE(painted);
}

// Adds a second trailer kind, gives it to one level and compares two trailers in the same scene,
// so gear applied to both alike would fail for one of them.
TEST(ContentTuningTest, EachTrailerRunsOnTheGearOfItsKind) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  scenes::GameContent content = std::move(*loaded.content);
  scenes::TrailerKindContent heavy;
  heavy.centreOfMassHeight = 0.9f;
  heavy.brakeTorque = 41000.0f;
  heavy.resistance = {0.02f, 3.5f};
  heavy.suspension = {210000.0f, 21000.0f, 0.25f, 70000.0f};
  // Kinds are looked up by name; the entry has to exist under the same name that the level's
  // trailerKind gives.
  content.gameplay.trailers["heavy"] = heavy;
  content.gameplay.levels[1].trailerKind = "heavy";
  // Level 0 is the one played, yet Trailer_1 is looked up as well: the scene must hold the
  // trailers of both levels.
  game::Main_Menu::levelNum = 0;

  engine::Runtime rt;
  // Passed without a move, unlike in the test above, because the standard kind is read from
  // content again below.
  scenes::registerGameScenes(rt, scenes::makeAssets(content));
  rt.scenes().loadNow(scenes::kLevelScene);
  rt.step();
  engine::Scene& level = rt.scenes().activeScene();
  // Level 1 tows the heavy kind; level 0 keeps the shipped one.
  const std::pair<const char*, scenes::TrailerKindContent> kCases[] = {
      {"Trailer_1", heavy}, {"Trailer_0", content.gameplay.trailers.at(scenes::kStandardTrailer)}};
  for (const auto& [name, kind] : kCases) {
    engine::GameObject* t = level.find(name);
    ASSERT_TRUE(t) << name;
    const auto* trailer = t->getComponent<vehicle::Trailer>();
    const auto* body = t->getComponent<engine::Rigidbody>();
    ASSERT_TRUE(trailer && body) << name;
    EXPECT_FLOAT_EQ(trailer->dragArea, kind.resistance.dragArea) << name;
    EXPECT_FLOAT_EQ(trailer->rollingCoefficient, kind.resistance.rollingCoefficient) << name;
    EXPECT_FLOAT_EQ(trailer->maxBrakeTorque, kind.brakeTorque) << name;
    EXPECT_FLOAT_EQ(body->centerOfMass().y, kind.centreOfMassHeight) << name;
    const auto wheels = t->getComponentsInChildren<engine::WheelCollider>(true);
    // Must stop the test on a wrong count: an empty list would let the loop pass unchecked and
    // make front() invalid.
    ASSERT_EQ(wheels.size(), 4u) << name;
    for (const engine::WheelCollider* w : wheels) {
      EXPECT_FLOAT_EQ(w->suspensionSpring, kind.suspension.spring) << name;
      EXPECT_FLOAT_EQ(w->suspensionDamper, kind.suspension.damper) << name;
      EXPECT_FLOAT_EQ(w->suspensionDistance, kind.suspension.travel) << name;
    }
    // The anti-roll value is compared on the first wheel in the list, the other suspension values
    // on all four.
    EXPECT_FLOAT_EQ(wheels.front()->antiRollStiffness, kind.suspension.antiRoll) << name;
  }
}

}  // namespace
