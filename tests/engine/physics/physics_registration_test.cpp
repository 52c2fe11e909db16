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

// Two-crate stacks in a grid: enough bodies made in one frame that the
// broadphase takes most of them in together.
struct Stacks {
  std::vector<Rigidbody*> bottoms, tops;
};

Stacks stacks(int count, Lines* log, engine::PhysicsWorld* askAfterEach) {
  Stacks s;
  for (int i = 0; i < count; ++i) {
    const float x = 2.0f * static_cast<float>(i % 10);
    const float z = 2.0f * static_cast<float>(i / 10);
    s.bottoms.push_back(&t::body(t::box("Bottom" + std::to_string(i), {x, 0.5f, z}, {1, 1, 1}), 20.0f));
    GameObject& top = t::box("Top" + std::to_string(i), {x, 1.5f, z}, {1, 1, 1});
    top.addComponent<t::ContactLog>(log);
    s.tops.push_back(&t::body(top, 20.0f));
    // A question between each making puts every body in the tree on its own.
    engine::RaycastHit hit;
    if (askAfterEach) askAfterEach->raycast({x, 10, z}, {0, -1, 0}, 20.0f, hit);
  }
  return s;
}

TEST_F(PhysicsRegistrationTest, ManyBodiesMadeInOneFrameAreFoundAtOnceAndRestOnEachOther) {
  t::ground();
  const Stacks s = stacks(60, &lines, nullptr);
  // Asked before any step, the world already knows the last crate made.
  engine::RaycastHit hit;
  const glm::vec3 last = s.tops.back()->position();
  ASSERT_TRUE(world().raycast(last + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f, hit));
  EXPECT_EQ(hit.rigidbody, s.tops.back());
  EXPECT_NEAR(hit.point.y, 2.0f, 0.01f);
  rt.stepSeconds(3.0);
  for (std::size_t i = 0; i < s.tops.size(); ++i) {
    EXPECT_NEAR(s.bottoms[i]->position().y, 0.5f, 0.02f) << i;
    EXPECT_NEAR(s.tops[i]->position().y, 1.5f, 0.02f) << i;
  }
  // Every top crate met the crate under it, made in the same frame.
  EXPECT_EQ(lines.size(), s.tops.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], "Top" + std::to_string(i) + " collision+ Bottom" + std::to_string(i));
  EXPECT_EQ(world().objectCount(), 2 * s.tops.size() + 1);
}

TEST_F(PhysicsRegistrationTest, AWorldMadeInOneFrameStepsAsOneMadeABodyAtATime) {
  Lines together;
  Lines oneByOne;
  std::vector<glm::vec3> poses[2];
  for (int run = 0; run < 2; ++run) {
    Runtime own(t::oneStepPerFrame());
    t::ground();
    engine::PhysicsWorld& w = engine::PhysicsWorld::of(own);
    Lines& log = run == 0 ? together : oneByOne;
    const Stacks s = stacks(60, &log, run == 0 ? nullptr : &w);
    // A nudge so the stacks do more than rest.
    for (Rigidbody* top : s.tops) top->setVelocity({1.0f, 0.0f, 0.0f});
    own.stepSeconds(2.0);
    for (Rigidbody* top : s.tops) poses[run].push_back(top->position());
  }
  // The same contacts, reported in the same order.
  EXPECT_EQ(together, oneByOne);
  ASSERT_EQ(poses[0].size(), poses[1].size());
  for (std::size_t i = 0; i < poses[0].size(); ++i) {
    EXPECT_EQ(poses[0][i], poses[1][i]) << i;
  }
}

}  // namespace
