// The small components that dress a level: look-at, scrolling texture,
// self-hiding overlay, driver hands, tyre switch-off and checkpoint spin.
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/look/mesh_renderer.h"
#include "engine/scene_manager.h"
#include "game/gameplay/LookAt.h"
#include "game/gameplay/ManageFadeImg.h"
#include "game/gameplay/MovePlayerHands.h"
#include "game/gameplay/Offset_Change.h"
#include "game/gameplay/RotateCheckpoint.h"
#include "game/gameplay/TyresManage.h"
#include "game/menu/Rotate_GameobjctInput.h"
#include "gameplay_fixture.h"
#include "support/log_capture.h"

namespace gameplay_test {
namespace {

using engine::AvatarIkGoal;

// One frame at 60 frames a second, about 0.017. The scroll tests use it as tolerance, as the
// offset may lag the clock by a frame.
constexpr float kFrame = 1.0f / 60.0f;

// Same orientation, whatever the sign of the quaternion.
bool sameRotation(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared:
  // it is 1 for equal rotations. The limit of 0.99999 lets through about half a degree.
  return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 0.99999f;
}

// --- LookAt

TEST(DressingLookAtTest, FacesThePlayerTruckAndFollowsIt) {
  engine::Runtime rt;
  GameObject& truck = GameObject::create("Truck");
  truck.transform().setPosition({10, 0, 0});
  truck.addComponent<vehicle::VehicleController>();
  GameObject& watcher = GameObject::create("Watcher");
  auto& look = watcher.addComponent<game::LookAt>();
  rt.step();
  // The test has not set a target: the component found the truck by itself during the first frame.
  ASSERT_EQ(look.target.get(), &truck.transform());
  // From the origin, a truck at x = 10 lies in direction (1, 0, 0). After its move to z = -10 the
  // direction becomes (0, 0, -1), with the same target.
  EXPECT_NEAR(glm::distance(watcher.transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
  truck.transform().setPosition({0, 0, -10});
  rt.step();
  EXPECT_NEAR(glm::distance(watcher.transform().forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-4f);

  engine::destroy(truck);
  // Gives the destruction a frame to take effect before the rotation is recorded; the three frames
  // after it must then leave that rotation as it was.
  rt.step();
  const glm::quat held = watcher.transform().rotation();
  rt.stepFrames(3);
  EXPECT_TRUE(sameRotation(watcher.transform().rotation(), held)) << "a missing target turns nothing";
}

// The search for a truck belongs to the component's start. With none there, the target stays empty
// for good, even when a truck arrives later.
TEST(DressingLookAtTest, WithoutAPlayerTruckAtItsStartItNeverTurns) {
  engine::Runtime rt;
  GameObject& watcher = GameObject::create("Watcher");
  // Facing a truck at z = -10 would never give a heading of 45 degrees, so an unchanged angle
  // shows that no turn took place.
  watcher.transform().setEulerAngles({0, 45, 0});
  auto& look = watcher.addComponent<game::LookAt>();
  rt.step();
  GameObject& truck = GameObject::create("Truck");  // arrives after the start
  truck.transform().setPosition({0, 0, -10});
  truck.addComponent<vehicle::VehicleController>();
  rt.stepFrames(3);
  EXPECT_FALSE(look.target);
  EXPECT_NEAR(watcher.transform().eulerAngles().y, 45.0f, 1e-3f);
}

// The played level and chosen vehicle go in; copy is the index of the coupling's child that must
// be aimed at.
struct CouplingCase {
  int level, vehicle, copy;
};

class DressingCouplingLookTest : public GameplayFixture,
                                 public testing::WithParamInterface<CouplingCase> {};

TEST_P(DressingCouplingLookTest, AimsAtTheCopyTheCouplingShows) {
  const CouplingCase c = GetParam();
  build({.level = c.level, .vehicle = c.vehicle});
  GameObject& coupling = GameObject::create("AnimatedTrucks");
  // One spot on each side of the watcher, which stays at the origin, so the forward direction
  // alone tells which copy it faces.
  const glm::vec3 spots[] = {{5, 0, 0}, {0, 0, 5}, {-5, 0, 0}, {0, 0, -5}};
  for (int i = 0; i < 4; ++i) {
    GameObject::create("Copy" + std::to_string(i), &coupling.transform()).transform().setPosition(spots[i]);
  }
  // Created after the four copies, so it becomes child 4 and the copies keep indices 0 to 3.
  GameObject& watcher = GameObject::create("LookAtTruck", &coupling.transform());
  auto& look = watcher.addComponent<game::LookAt>();
  // Has to be set before the first frame, in which the target is picked.
  look.IsAnimatedTrucks = true;
  rt.step();
  // For level 0 with vehicle 2 the target is child 2 at (-5, 0, 0), so the watcher must face (-1,
  // 0, 0). For level 2 the target is child 1 with either vehicle.
  ASSERT_EQ(look.target.get(), coupling.transform().getChild(c.copy));
  EXPECT_NEAR(glm::distance(watcher.transform().forward(), glm::normalize(spots[c.copy])), 0.0f, 1e-4f);
}

// Level index 2 always shows truck 1's copy.
INSTANTIATE_TEST_SUITE_P(Dressing, DressingCouplingLookTest,
                         testing::Values(CouplingCase{0, 2, 2}, CouplingCase{1, 0, 0},
                                         CouplingCase{2, 0, 1}, CouplingCase{2, 2, 1}));

// --- Offset_Change

TEST(DressingScrollTest, SlidesSidewaysOnSceneGameTimeOnItsOwnMaterial) {
  engine::Runtime rt;
  // The objects are made inside this builder, so they belong to the loaded scene and the scroll
  // starts from its load time.
  rt.scenes().registerScene({"Belt", 1, [](engine::Scene& s) {
                               auto shared = std::make_shared<engine::Material>("belt");
                               GameObject& belt = s.createObject("Belt");
                               belt.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Plane, shared);
                               belt.addComponent<game::Offset_Change>().scrollSpeed = 0.25f;
                             }});
  rt.stepSeconds(1.0);  // time before the load does not count
  rt.scenes().loadNow("Belt");
  auto* renderer = engine::GameObject::find("Belt")->getComponent<engine::MeshRenderer>();
  // Keeps hold of the shared material before any frame runs. Its offset must still be 0 at the
  // end, while the renderer's own material has moved.
  std::shared_ptr<engine::Material> original = renderer->sharedMaterial();
  rt.stepSeconds(2.0);
  const glm::vec2 moved = renderer->material().textureOffset(engine::Material::kMainTex);
  // 2 s at 0.25 gives 0.5. If the second before the load counted too, it would be 0.75, far
  // outside the tolerance.
  EXPECT_NEAR(moved.x, 2.0f * 0.25f, kFrame);
  EXPECT_EQ(moved.y, 0.0f);
  EXPECT_EQ(original->textureOffset(engine::Material::kMainTex).x, 0.0f) << "other surfaces keep theirs";

  // With game time stopped, a further second of frames must leave the offset exactly where it was.
  engine::Time::setTimeScale(0.0f);
  rt.stepSeconds(1.0);
  EXPECT_FLOAT_EQ(renderer->material().textureOffset(engine::Material::kMainTex).x, moved.x)
      << "stopped while paused";
}

TEST(DressingScrollTest, DefaultsToHalfAWidthPerSecond) {
  engine::Runtime rt;
  GameObject& belt = GameObject::create("Belt");
  auto& renderer = belt.addComponent<engine::MeshRenderer>();
  auto& scroll = belt.addComponent<game::Offset_Change>();
  EXPECT_FLOAT_EQ(scroll.scrollSpeed, 0.5f);
  rt.stepSeconds(1.0);
  // No scene is loaded by name here, so the expected offset is worked out from the engine's own
  // level time and not from the 1 s stepped.
  EXPECT_NEAR(renderer.material().textureOffset(engine::Material::kMainTex).x,
              static_cast<float>(engine::Time::timeSinceLevelLoad()) * 0.5f, kFrame);
}

// --- ManageFadeImg

TEST(DressingFadeTest, HidesItselfAfterEachActivationOnGameTime) {
  engine::Runtime rt;
  GameObject& fade = GameObject::create("FadeImg");
  // Kept inactive while the component is added and its time set, so the first activation already
  // works with 1 s.
  fade.setActive(false);
  fade.addComponent<game::ManageFadeImg>().TimeToDisable = 1.0f;
  fade.setActive(true);
  // Checked on both sides of the 1 s limit: still shown at 0.95 s, hidden at 1.05 s.
  rt.stepSeconds(0.95);
  EXPECT_TRUE(fade.activeSelf());
  rt.stepSeconds(0.1);
  EXPECT_FALSE(fade.activeSelf());

  fade.setActive(true);  // every activation hides again
  engine::Time::setTimeScale(0.0f);
  // Three times the limit goes by while paused. Once time runs again the full second is still due,
  // so the overlay goes only after another 1.05 s.
  rt.stepSeconds(3.0);
  EXPECT_TRUE(fade.activeSelf()) << "held while the game is paused";
  engine::Time::setTimeScale(1.0f);
  rt.stepSeconds(1.05);
  EXPECT_FALSE(fade.activeSelf());
}

// Counted from the first activation at 0 s, hides are due at 1.0 s and, from the second activation
// at 0.6 s, at 1.6 s. Hiding the object by hand cancels nothing, but a hide that fires clears the
// others still pending.
TEST(DressingFadeTest, AReshownOverlayGoesWithItsFirstHideAndTheSecondIsCancelled) {
  engine::Runtime rt;
  GameObject& fade = GameObject::create("FadeImg");
  fade.setActive(false);
  fade.addComponent<game::ManageFadeImg>().TimeToDisable = 1.0f;
  fade.setActive(true);
  rt.stepSeconds(0.4);
  fade.setActive(false);  // hidden by other means
  rt.stepSeconds(0.2);
  fade.setActive(true);  // a second hide is due at 1.6 s
  rt.stepSeconds(0.45);
  EXPECT_FALSE(fade.activeSelf()) << "the first hide, 1 s after the first activation";
  rt.stepSeconds(0.15);
  fade.setActive(true);  // at 1.2 s: due to hide at 2.2 s only
  // This brings the clock to 1.75 s, past the cancelled hide at 1.6 s. The next 0.5 s reach 2.25
  // s, just after the one due at 2.2 s.
  rt.stepSeconds(0.55);
  EXPECT_TRUE(fade.activeSelf()) << "the second hide was cancelled by the first";
  rt.stepSeconds(0.5);
  EXPECT_FALSE(fade.activeSelf());
}

// --- MovePlayerHands

struct Driver {
  // Plain pointers to objects and components in the scene; they own nothing and are valid only
  // while the test's runtime and those objects live.
  GameObject* figure = nullptr;
  engine::Animator* animator = nullptr;
  game::MovePlayerHands* hands = nullptr;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
};

// Call this after creating the Runtime, since the objects are made in its scene. Both grips are
// placed and tilted differently, so swapped hands or a rotation that wasn't copied would be
// noticed.
Driver makeDriver() {
  Driver d;
  d.figure = &GameObject::create("Driver");
  engine::AnimationClip idle;
  // Gives the animator a state to play; the key holds the figure's own rotation at zero.
  idle.key("", engine::TrackProperty::LocalEulerAngles, 1.0f, {0, 0, 0});
  d.animator = &d.figure->addComponent<engine::Animator>();
  d.animator->addState("Drive", idle);
  d.hands = &d.figure->addComponent<game::MovePlayerHands>();
  d.left = &GameObject::create("LeftGrip");
  d.right = &GameObject::create("RightGrip");
  d.left->transform().setPosition({-0.3f, 1.1f, 0.4f});
  d.left->transform().setEulerAngles({0, 0, 30});
  d.right->transform().setPosition({0.3f, 1.1f, 0.4f});
  d.right->transform().setEulerAngles({0, 0, -30});
  d.hands->Hands.leftHand = d.left->transform();
  d.hands->Hands.rightHand = d.right->transform();
  return d;
}

TEST(DressingHandsTest, HandsTakeTheGripPosesAndRotationWeightsStayTheAnimators) {
  engine::Runtime rt;
  Driver d = makeDriver();
  d.hands->shouldMoveHands = true;
  // Set on the left hand alone. The component raises the position weights to 1 but must leave
  // rotation weights as they are: 0.25 on the left, 0 on the right.
  d.animator->setIkRotationWeight(AvatarIkGoal::LeftHand, 0.25f);
  rt.step();
  EXPECT_EQ(d.hands->myAnimator.get(), d.animator);
  // Both hands go through the same checks: full position weight, and the position and rotation of
  // their own grip.
  for (auto [goal, grip] : {std::pair{AvatarIkGoal::LeftHand, d.left}, std::pair{AvatarIkGoal::RightHand, d.right}}) {
    const engine::IkGoal& applied = d.animator->appliedIk(goal);
    EXPECT_FLOAT_EQ(applied.positionWeight, 1.0f);
    EXPECT_NEAR(glm::distance(applied.position, grip->transform().position()), 0.0f, 1e-5f);
    EXPECT_TRUE(sameRotation(applied.rotation, grip->transform().rotation()));
  }
  EXPECT_FLOAT_EQ(d.animator->appliedIk(AvatarIkGoal::LeftHand).rotationWeight, 0.25f);
  EXPECT_FLOAT_EQ(d.animator->appliedIk(AvatarIkGoal::RightHand).rotationWeight, 0.0f);
  EXPECT_FLOAT_EQ(d.animator->appliedIk(AvatarIkGoal::LeftFoot).positionWeight, 0.0f);

  // Nothing is told to the component. The next frame must pick up the new place, so the grips are
  // read anew while driving.
  d.right->transform().setPosition({0.5f, 1.0f, 0.2f});  // the wheel turns
  rt.step();
  EXPECT_NEAR(glm::distance(d.animator->appliedIk(AvatarIkGoal::RightHand).position, glm::vec3(0.5f, 1.0f, 0.2f)),
              0.0f, 1e-5f);
}

TEST(DressingHandsTest, SwitchedOffOrWithoutAnAnimatorTheHandsAreLeftAlone) {
  engine::Runtime rt;
  Driver d = makeDriver();
  d.hands->shouldMoveHands = false;
  rt.stepFrames(2);
  // Shows that the IK pass did run, so the zero weights below come from the switch and not from a
  // pass that didn't happen.
  EXPECT_GT(d.animator->ikPassCount(), 0);
  EXPECT_FLOAT_EQ(d.animator->appliedIk(AvatarIkGoal::LeftHand).positionWeight, 0.0f);
  EXPECT_FLOAT_EQ(d.animator->appliedIk(AvatarIkGoal::RightHand).positionWeight, 0.0f);

  tumblo::test::LogCapture log(rt);
  GameObject& statue = GameObject::create("Statue");
  auto& lone = statue.addComponent<game::MovePlayerHands>();
  rt.step();
  // Called by hand, as this object has no animator to call it. It must return without an error in
  // the log.
  lone.onAnimatorIk(0);  // no animator of its own: nothing to drive
  EXPECT_FALSE(lone.myAnimator);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

// --- TyresManage

TEST(DressingTyresTest, EveryActivationStopsTheShowcaseSpin) {
  engine::Runtime rt;
  GameObject& truck = GameObject::create("Truck");
  // The truck stays hidden until the list is filled, so the first activation finds all the
  // entries.
  truck.setActive(false);
  auto& manage = truck.addComponent<game::TyresManage>();
  std::vector<game::Rotate_GameobjctInput*> tyres;
  for (int i = 0; i < 4; ++i) {
    GameObject& tyre = GameObject::create("Tyre" + std::to_string(i), &truck.transform());
    auto& spin = tyre.addComponent<game::Rotate_GameobjctInput>();
    // With a spin set, an unchanged rotation after five frames can only mean the tyre was switched
    // off.
    spin.rotation = {0, 0, 180};
    tyres.push_back(&spin);
    manage.AllTyres.push_back(spin);
  }
  // A tyre destroyed while its truck is still hidden leaves an empty entry.
  GameObject& gone = GameObject::create("LostTyre", &truck.transform());
  manage.AllTyres.push_back(gone.addComponent<game::Rotate_GameobjctInput>());
  engine::destroy(gone);
  rt.step();
  // Added after the step, so the list now ends with an entry whose tyre is gone and one that was
  // never set. Activation has to pass over both.
  manage.AllTyres.push_back({});  // a slot the designers left empty

  truck.setActive(true);
  // Recorded straight after activation, before any frame could turn the tyre.
  const glm::quat held = tyres[0]->transform().localRotation();
  rt.stepFrames(5);
  for (auto* t : tyres) EXPECT_FALSE(t->enabled());
  EXPECT_TRUE(sameRotation(tyres[0]->transform().localRotation(), held)) << "the tyres no longer spin";

  // One tyre is switched on again to show that the next activation stops it too. No frame runs in
  // between, so the work is done within setActive itself.
  tyres[2]->setEnabled(true);  // the menu would spin them again
  truck.setActive(false);
  truck.setActive(true);
  EXPECT_FALSE(tyres[2]->enabled());
}

// --- RotateCheckpoint

TEST(DressingCheckpointSpinTest, TurnsAboutTheFirstAxisSetPerFrameEvenWhilePaused) {
  struct Case {
    bool x, y, z;
    glm::vec3 axis;  // zero: no spin
  };
  // The first flag set wins in the order x, y, z: with all three on the spin is about x, with y
  // and z on it is about y, and with none the marker stays still.
  const Case cases[] = {{true, false, false, {1, 0, 0}}, {false, true, false, {0, 1, 0}},
                        {false, false, true, {0, 0, 1}}, {true, true, true, {1, 0, 0}},
                        {false, true, true, {0, 1, 0}},  {false, false, false, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
    // A new runtime for each case, so markers don't pile up from one to the next.
    engine::Runtime rt;
    GameObject& marker = GameObject::create("Marker");
    marker.transform().setEulerAngles({0, 0, 90});  // tilted: the spin is about its own axes
    const glm::quat start = marker.transform().localRotation();
    auto& spin = marker.addComponent<game::RotateCheckpoint>();
    EXPECT_FLOAT_EQ(spin.rotateSpeed, 2.0f);
    spin.rotateSpeed = 3.0f;
    spin.rotateX = c.x;
    spin.rotateY = c.y;
    spin.rotateZ = c.z;
    engine::Time::setTimeScale(0.0f);  // per frame, not per second of game time
    rt.stepFrames(10);
    // Ten frames at 3 degrees make 30 degrees. Multiplying on the right turns about the marker's
    // own axes; on the left it would be the parent's axes, which differ here because of the tilt.
    const glm::quat expected =
        c.axis == glm::vec3(0.0f) ? start : start * glm::angleAxis(glm::radians(30.0f), c.axis);
    EXPECT_TRUE(sameRotation(marker.transform().localRotation(), expected));
  }
}

}  // namespace
}  // namespace gameplay_test
