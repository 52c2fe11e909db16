/*
 * Checks how a single rigid body answers drag, forces, torque, a stopped clock, a moved transform
 * and deactivation, plus how rays treat triggers and how setters refuse bad values. The fixture
 * gives each test a fresh runtime, and the expected numbers are worked out by hand from its 0.02 s
 * step and, mostly, a 2 kg box. Pushes are set first, then the runtime is stepped, then the body
 * is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"
#include "support/log_capture.h"

using engine::ForceMode;
using engine::GameObject;
using engine::Runtime;
namespace t = tumblo::test;

namespace {

class PhysicsBodyTest : public ::testing::Test {
 protected:
  Runtime rt{t::oneStepPerFrame()};
  // Declared after the runtime it is bound to, so it is destroyed first.
  tumblo::test::LogCapture logs{rt};

  // No gravity and no ground, so only what a test does to the box can change its velocity.
  engine::Rigidbody& floatingBox(const glm::vec3& at = {0, 5, 0}) {
    return t::body(t::box("Box", at, {1, 1, 1}), 2.0f, false);
  }
};

TEST_F(PhysicsBodyTest, DragSlowsByOneOverOnePlusDragTimesStepPerStep) {
  for (float drag : {0.05f, 0.5f, 10.0f}) {
    auto& rb = floatingBox();
    rb.setDrag(drag);
    rb.setVelocity({10, 0, 0});
    const int steps = 40;
    rt.stepFrames(steps);
    // Drag 10 divides the speed by 1 + 10 * 0.02 = 1.2 on each step.
    const double expected = 10.0 / std::pow(1.0 + drag * 0.02, steps);
    EXPECT_NEAR(rb.velocity().x, expected, expected * 1e-4) << "drag " << drag;
    engine::destroy(rb.gameObject());
    rt.step();
  }
}

TEST_F(PhysicsBodyTest, TimeScaleZeroFreezesBodies) {
  auto& rb = t::body(t::box("Box", {0, 5, 0}, {1, 1, 1}));
  rt.stepFrames(10);
  const glm::vec3 p = rb.position();
  const glm::vec3 v = rb.velocity();
  rt.time().timeScale = 0.0;
  rt.stepFrames(30);
  EXPECT_EQ(rb.position(), p);
  EXPECT_EQ(rb.velocity(), v);
  rt.time().timeScale = 1.0;
  rt.stepFrames(5);
  EXPECT_LT(rb.position().y, p.y);
}

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float expected;  // after one step of (10, 0, 0) on 2 kg
  };
  // 10 on 2 kg over 0.02 s: Force 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 = 0.2, Impulse 10 /
  // 2 = 5, VelocityChange 10.
  for (const Case& c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f},
                        Case{ForceMode::Impulse, 5.0f}, Case{ForceMode::VelocityChange, 10.0f}}) {
    auto& rb = floatingBox();
    rb.setAngularDrag(0.0f);
    rb.addForce({10, 0, 0}, c.mode);
    rt.step();
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    engine::destroy(rb.gameObject());
    rt.step();
  }
}

TEST_F(PhysicsBodyTest, FrozenRotationIgnoresTorqueButNotForce) {
  auto& rb = floatingBox();
  rb.setFreezeRotation(true);
  rb.addTorque({0, 500, 0});
  rb.addForce({0, 0, 100});
  rt.stepFrames(10);
  EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.0f));
  EXPECT_GT(rb.velocity().z, 0.5f);
  rb.setFreezeRotation(false);
  rb.addTorque({0, 500, 0});
  rt.step();
  EXPECT_GT(rb.angularVelocity().y, 0.1f);
}

TEST_F(PhysicsBodyTest, MovingTheTransformTeleportsAndKeepsVelocity) {
  auto& rb = floatingBox();
  rb.setVelocity({0, 0, 3});
  rt.stepFrames(5);
  rb.transform().setPosition({50, 5, 0});
  rt.step();
  EXPECT_NEAR(rb.position().x, 50.0f, 1e-4f);
  // The first five steps had reached z = 0.3. Only the one step after the teleport counts, so 0.06
  // and not 0.36.
  EXPECT_NEAR(rb.position().z, 3.0f * 0.02f, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, InactiveObjectLeavesTheWorldAndRejoinsAtItsCurrentPose) {
  auto& rb = t::body(t::box("Box", {0, 5, 0}, {1, 1, 1}));
  auto& world = engine::PhysicsWorld::of(rt);
  rt.stepFrames(5);
  EXPECT_EQ(world.objectCount(), 1u);
  rb.gameObject().setActive(false);
  // Read with no step in between: the body has to leave the world inside setActive itself.
  EXPECT_EQ(world.objectCount(), 0u);
  rb.transform().setPosition({0, 20, 0});
  rt.stepFrames(5);
  EXPECT_EQ(rb.position().y, 20.0f);
  rb.gameObject().setActive(true);
  rt.step();
  EXPECT_LT(rb.position().y, 20.0f);
  // Rejoining at the old pose would put the box near y = 5; one step of falling from 20 takes only
  // centimetres.
  EXPECT_GT(rb.position().y, 19.0f);
}

TEST_F(PhysicsBodyTest, RaycastHitsSolidsAndSkipsTriggersUnlessAsked) {
  t::ground();
  t::box("Gate", {0, 2, 0}, {4, 1, 4}, true);
  engine::RaycastHit hit;
  // The gate's top at y = 2.5 lies in the ray's way, yet the ground 10 m down is reported.
  ASSERT_TRUE(engine::Physics::raycast({0, 10, 0}, {0, -1, 0}, 100.0f, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
  ASSERT_TRUE(engine::Physics::raycast({0, 10, 0}, {0, -1, 0}, 100.0f, hit, true));
  EXPECT_EQ(hit.collider->gameObject().name(), "Gate");
  EXPECT_FALSE(engine::Physics::raycast({0, 10, 0}, {0, 1, 0}, 100.0f, hit));
}

TEST_F(PhysicsBodyTest, BadValuesLogOneLineAndKeepTheOldOne) {
  auto& rb = floatingBox();
  rb.setMass(-1.0f);
  rb.setDrag(-3.0f);
  EXPECT_EQ(rb.mass(), 2.0f);
  EXPECT_EQ(rb.drag(), 0.0f);
  // One warning for the mass and one for the drag.
  EXPECT_EQ(logs.count(engine::LogLevel::Warning), 2);
}

}  // namespace
