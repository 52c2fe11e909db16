/*
 * Lets a crate fall asleep on the ground, then checks what leaves it asleep (time, a ray, a
 * trigger moved onto it) and what wakes it (forces, velocities, moves, a collision, its floor
 * going). All but the last test start from restingCrate(), which returns its crate even if it
 * never slept, so each asserts isSleeping() before relying on it. The last test covers driven
 * bodies, which must stay awake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::Runtime;
namespace t = tumblo::test;

namespace {

class PhysicsSleepTest : public ::testing::Test {
 protected:
  Runtime rt{t::oneStepPerFrame()};

  // A crate dropped on the ground, stepped until it has gone to sleep.
  Rigidbody& restingCrate(const glm::vec3& at = {0, 0.6f, 0}) {
    // At the default height the underside starts 0.1 m above ground at y = 0, so the crate really
    // lands before resting at 0.5.
    auto& rb = t::body(t::box("Crate", at, {1, 1, 1}), 20.0f);
    // The cap ends the wait for a crate that never settles.
    for (int i = 0; i < 600 && !rb.isSleeping(); ++i) rt.step();
    return rb;
  }
};

TEST_F(PhysicsSleepTest, ACrateAtRestSleepsAndStaysPut) {
  t::ground();
  auto& rb = restingCrate();
  ASSERT_TRUE(rb.isSleeping());
  const glm::vec3 p = rb.position();
  rt.stepFrames(200);
  EXPECT_TRUE(rb.isSleeping());
  // Exact on purpose: a sleeping body may not drift at all, while its resting height below gets 2
  // cm of slack.
  EXPECT_EQ(rb.position(), p);
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
}

TEST_F(PhysicsSleepTest, ASleepingCrateWakesWhenPushedMovedOrHit) {
  struct Case {
    const char* what;
    std::function<void(Rigidbody&)> poke;
  };
  const Case cases[] = {
      {"force", [](Rigidbody& rb) { rb.addForce({4000, 0, 0}); }},
      {"impulse", [](Rigidbody& rb) { rb.addForce({100, 0, 0}, ForceMode::Impulse); }},
      {"torque", [](Rigidbody& rb) { rb.addTorque({0, 2000, 0}); }},
      {"velocity", [](Rigidbody& rb) { rb.setVelocity({3, 0, 0}); }},
      {"spin", [](Rigidbody& rb) { rb.setAngularVelocity({0, 3, 0}); }},
      {"lifted", [](Rigidbody& rb) { rb.transform().setPosition(rb.position() + glm::vec3(0, 3, 0)); }},
      {"moved", [](Rigidbody& rb) { rb.movePosition(rb.position() + glm::vec3(0, 3, 0)); }},
      {"hit", [](Rigidbody&) {
         // The faces start 5 m apart (6 less two halves), so at 12 m/s they meet after about 0.42
         // s at the soonest, within the steps run below.
         auto& ball = t::body(t::box("Ball", {-6, 0.5f, 0}, {1, 1, 1}), 50.0f);
         ball.setVelocity({12, 0, 0});
       }},
  };
  t::ground();
  for (const Case& c : cases) {
    auto& rb = restingCrate();
    ASSERT_TRUE(rb.isSleeping()) << c.what;
    const glm::vec3 p = rb.position();
    const glm::quat r = rb.rotation();
    c.poke(rb);
    rt.stepFrames(30);
    // Torque and spin may turn the crate on the spot, so turning counts too. A dot of 0.999 is a
    // turn of about 5 degrees; abs() because q and -q are the same rotation.
    const bool moved = glm::length(rb.position() - p) > 0.05f || std::abs(glm::dot(rb.rotation(), r)) < 0.999f;
    EXPECT_TRUE(moved) << c.what;
    engine::destroy(rb.gameObject());
    if (GameObject* ball = GameObject::find("Ball")) engine::destroy(*ball);
    rt.step();
  }
}

TEST_F(PhysicsSleepTest, ACrateWakesAndFallsWhenItsGroundGoesOrMoves) {
  for (bool remove : {true, false}) {
    GameObject& floor = t::box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& rb = restingCrate();
    ASSERT_TRUE(rb.isSleeping());
    if (remove) {
      engine::destroy(floor);
    } else {
      floor.transform().setPosition({0, -5, 0});
    }
    rt.stepFrames(20);
    EXPECT_LT(rb.position().y, 0.0f) << (remove ? "removed" : "moved");
    EXPECT_FALSE(rb.isSleeping());
    engine::destroy(rb.gameObject());
    // In the first run the floor is already destroyed, so its reference must not be used again.
    if (!remove) engine::destroy(floor);
    rt.step();
  }
}

TEST_F(PhysicsSleepTest, ASleepingCrateStillMeetsTriggersAndKeepsItsContacts) {
  std::vector<std::string> log;
  t::ground();
  auto& rb = restingCrate();
  // Added only once the crate sleeps, so its landing is not logged.
  rb.gameObject().addComponent<t::ContactLog>(&log);
  ASSERT_TRUE(rb.isSleeping());
  GameObject& gate = t::box("Gate", {0, 5, 0}, {3, 1, 3}, true);
  gate.addComponent<t::ContactLog>(&log);
  rt.stepFrames(5);
  EXPECT_TRUE(log.empty());
  gate.transform().setPosition({0, 0.5f, 0});
  rt.stepFrames(5);
  EXPECT_TRUE(rb.isSleeping());
  // Which side reports first does not matter; a missing, repeated or extra line still fails.
  std::sort(log.begin(), log.end());
  const std::vector<std::string> entered{"Crate trigger+ Gate", "Gate trigger+ Crate"};
  EXPECT_EQ(log, entered);
}

TEST_F(PhysicsSleepTest, RaysMeetASleepingCrate) {
  t::ground();
  auto& rb = restingCrate();
  ASSERT_TRUE(rb.isSleeping());
  rt.stepFrames(20);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit));
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
  EXPECT_TRUE(rb.isSleeping());
}

TEST_F(PhysicsSleepTest, DrivenBodiesNeverSleep) {
  t::ground();
  auto& kinematic = t::body(t::box("Lift", {5, 0.6f, 0}, {1, 1, 1}));
  kinematic.setIsKinematic(true);
  t::Vehicle truck = t::truck({-5, 0.6f, 0});
  truck.drive(0.0f, 5000.0f);
  rt.stepFrames(400);
  EXPECT_FALSE(kinematic.isSleeping());
  EXPECT_FALSE(truck.rb->isSleeping());
  truck.drive(4000.0f, 0.0f);
  const glm::vec3 p = truck.rb->position();
  rt.stepFrames(50);
  EXPECT_GT(glm::length(truck.rb->position() - p), 0.5f);
}

}  // namespace
