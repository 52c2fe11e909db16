#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Runtime;
using Lines = std::vector<std::string>;
namespace t = tumblo::test;

namespace {

class PhysicsRegistrationTest : public ::testing::Test {
 protected:
  Lines lines;  // outlives the runtime
  Runtime rt{t::oneStepPerFrame()};

  engine::PhysicsWorld& world() { return engine::PhysicsWorld::of(rt); }
  Rigidbody& crate(const std::string& name, const glm::vec3& at) {
    return t::body(t::box(name, at, {1, 1, 1}), 20.0f);
  }
  void settle(Rigidbody& rb) {
    for (int i = 0; i < 600 && !rb.isSleeping(); ++i) rt.step();
    ASSERT_TRUE(rb.isSleeping()) << rb.name();
  }
};

// On the first landing of a ball, takes it out of the world and drops a box
// in its place, all from inside the contact callback.
class Swapper : public engine::Behaviour {
 public:
  void onCollisionEnter(const engine::Collision& c) override {
    if (c.gameObject->name() != "Ball" || swapped) return;
    swapped = true;
    c.gameObject->setActive(false);
    t::body(t::box("Box", {3, 1, 0}, {1, 1, 1}), 5.0f);
  }
  bool swapped = false;
};

TEST_F(PhysicsRegistrationTest, BodiesAddedAndRemovedInsideAContactCallbackTakeEffectCleanly) {
  GameObject& ground = t::ground();
  ground.addComponent<Swapper>();
  ground.addComponent<t::ContactLog>(&lines);
  GameObject& ball = t::box("Ball", {0, 2, 0}, {1, 1, 1});
  t::body(ball, 1.0f);
  rt.stepSeconds(2.0);
  ASSERT_FALSE(ball.activeSelf());
  GameObject* box = GameObject::find("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
  // The ball comes back where it was taken out and lands again.
  ball.setActive(true);
  rt.stepSeconds(2.0);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(lines, (Lines{"Ground collision+ Ball", "Ground collision+ Box", "Ground collision+ Ball"}));
  EXPECT_EQ(world().objectCount(), 3u);
}

TEST_F(PhysicsRegistrationTest, AColliderOrBodyRemovedAndAddedAgainRestsWhereItWas) {
  t::ground();
  struct Case {
    const char* what;
    void (*toggle)(Rigidbody&);
  };
  const Case cases[] = {
      {"collider", [](Rigidbody& rb) {
         auto* c = rb.gameObject().getComponent<engine::BoxCollider>();
         c->setEnabled(false);
         c->setEnabled(true);
       }},
      {"body", [](Rigidbody& rb) {
         rb.setEnabled(false);
         rb.setEnabled(true);
       }},
      {"object", [](Rigidbody& rb) {
         rb.gameObject().setActive(false);
         rb.gameObject().setActive(true);
       }},
  };
  for (const Case& c : cases) {
    Rigidbody& rb = crate("Crate", {0, 0.6f, 0});
    settle(rb);
    const std::size_t count = world().objectCount();
    c.toggle(rb);
    rt.stepFrames(100);
    EXPECT_NEAR(rb.position().y, 0.5f, 0.02f) << c.what;
    EXPECT_EQ(world().objectCount(), count) << c.what;
    // Out of the world and back, it is a body again: it falls when lifted.
    rb.transform().setPosition({0, 3, 0});
    rt.stepFrames(10);
    EXPECT_LT(rb.position().y, 2.9f) << c.what;
    engine::destroy(rb.gameObject());
    rt.step();
  }
}

TEST_F(PhysicsRegistrationTest, ACrateOnASleepingStackFallsWhenTheOneBelowIsDestroyed) {
  t::ground();
  Rigidbody& bottom = crate("Bottom", {0, 0.5f, 0});
  Rigidbody& top = crate("Top", {0, 1.5f, 0});
  top.gameObject().addComponent<t::ContactLog>(&lines);
  settle(top);
  settle(bottom);
  rt.stepFrames(20);
  ASSERT_TRUE(top.isSleeping());
  lines.clear();
  engine::destroy(bottom.gameObject());
  rt.stepSeconds(2.0);
  EXPECT_NEAR(top.position().y, 0.5f, 0.05f);
  // The contact with the destroyed crate is never reported again; the
  // landing on the ground is.
  EXPECT_EQ(lines, (Lines{"Top collision+ Ground"}));
  EXPECT_EQ(world().objectCount(), 2u);
}

TEST_F(PhysicsRegistrationTest, ManyCratesAddedAndRemovedLeaveTheWorldAsItWas) {
  t::ground();
  std::vector<Rigidbody*> crates;
  for (int i = 0; i < 200; ++i) {
    crates.push_back(&crate("Crate", {1.5f * static_cast<float>(i % 20), 0.6f, 1.5f * static_cast<float>(i / 20)}));
  }
  rt.stepSeconds(6.0);
  // Every other one out and in again, a quarter destroyed.
  for (std::size_t i = 0; i < crates.size(); i += 2) crates[i]->gameObject().setActive(false);
  rt.step();
  for (std::size_t i = 0; i < crates.size(); i += 2) crates[i]->gameObject().setActive(true);
  for (std::size_t i = 1; i < crates.size(); i += 4) engine::destroy(crates[i]->gameObject());
  rt.stepSeconds(2.0);
  std::size_t left = 0;
  for (std::size_t i = 0; i < crates.size(); ++i) {
    if (i % 4 == 1) continue;
    ++left;
    EXPECT_NEAR(crates[i]->position().y, 0.5f, 0.02f) << i;
  }
  EXPECT_EQ(world().objectCount(), left + 1);
  for (std::size_t i = 0; i < crates.size(); ++i) {
    if (i % 4 != 1) engine::destroy(crates[i]->gameObject());
  }
  rt.step();
  EXPECT_EQ(world().objectCount(), 1u);
}

}  // namespace
