/*
 * Checks which contact callbacks fire, on which object and in what order, when bodies cross
 * triggers, land, are pushed, switched off or destroyed. ContactLog components append one line per
 * callback to the fixture's shared list, and tests compare that whole list, so an extra, missing
 * or reordered callback fails them. Objects without a log stay silent, which is why each test
 * picks whom it logs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

using engine::GameObject;
using engine::Runtime;
using Lines = std::vector<std::string>;
namespace t = tumblo::test;

namespace {

class PhysicsContactTest : public ::testing::Test {
 protected:
  Lines lines;  // outlives the runtime
  Runtime rt{t::oneStepPerFrame()};

  // The log keeps a bare pointer to the shared list. Callers may hold the returned reference to
  // look at the last collider or collision it received.
  t::ContactLog& log(GameObject& o) { return o.addComponent<t::ContactLog>(&lines); }
  // A gate trigger at z = 5 and a 1 m box "Body" at the origin.
  GameObject& gate() { return t::box("Gate", {0, 0, 5}, {4, 4, 2}, true); }
};

struct Mover {
  const char* name;
  bool kinematic;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Mover; failures then show the name instead of raw bytes.
void PrintTo(const Mover& m, std::ostream* os) { *os << m.name; }

class PhysicsTriggerPassTest : public PhysicsContactTest,
                               public ::testing::WithParamInterface<Mover> {};

// Moves a kinematic body along +z by movePosition, as a driven platform would.
class Pusher : public engine::Behaviour {
 public:
  // Moves 5 * 0.02 = 0.1 m per fixed step, which is 5 m/s, the speed the dynamic mover is given.
  // The 0.02 must match the runtime's step.
  void fixedUpdate() override {
    auto* rb = getComponent<engine::Rigidbody>();
    rb->movePosition(rb->position() + glm::vec3(0, 0, 5.0f * 0.02f));
  }
};

// The gate spans z = 4 to 6 and the body reaches 0.5 m each way, so they overlap while its centre
// is between 3.5 and 6.5, roughly 0.7 s to 1.3 s into the run.
TEST_P(PhysicsTriggerPassTest, BodyDrivenThroughTriggerFiresOneEnterOnBothSides) {
  GameObject& g = gate();
  log(g);
  GameObject& b = t::box("Body", {0, 0, 0}, {1, 1, 1});
  auto& rb = t::body(b, 1.0f, false);
  log(b);
  if (GetParam().kinematic) {
    rb.setIsKinematic(true);
    b.addComponent<Pusher>();
  } else {
    rb.setVelocity({0, 0, 5});
  }
  rt.stepSeconds(3.0);  // 15 m: in and out again
  EXPECT_EQ(lines, (Lines{"Gate trigger+ Body", "Body trigger+ Gate", "Gate trigger- Body",
                          "Body trigger- Gate"}));
  EXPECT_GT(b.transform().position().z, 10.0f);
}

// A kinematic body moved step by step carries the speed of its moves into
// its contacts: a floating crate in its way is shoved along at that speed.
TEST_F(PhysicsContactTest, AKinematicPusherShovesACrateAtItsOwnSpeed) {
  GameObject& pusher = t::box("Pusher", {0, 0, 0}, {2, 2, 1});
  t::body(pusher, 1000.0f, false).setIsKinematic(true);
  pusher.addComponent<Pusher>();
  GameObject& crate = t::box("Crate", {0, 0, 3}, {1, 1, 1});
  auto& rb = t::body(crate, 10.0f, false);
  // The faces start 2 m apart, so they meet after about 0.4 s and the rest of the run is pushing.
  rt.stepSeconds(2.0);
  EXPECT_NEAR(rb.velocity().z, 5.0f, 0.5f);
  // In touch, the centres are 0.5 + 0.5 = 1 m apart; 0.9 leaves room for slight overlap.
  EXPECT_GT(crate.transform().position().z, pusher.transform().position().z + 0.9f);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(PhysicsMovers, PhysicsTriggerPassTest,
                         ::testing::Values(Mover{"Dynamic", false}, Mover{"Kinematic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactTest, DisabledColliderOnEitherSideFiresNone) {
  for (bool disableGate : {true, false}) {
    GameObject& g = gate();
    log(g);
    GameObject& b = t::box("Body", {0, 0, 0}, {1, 1, 1});
    t::body(b, 1.0f, false).setVelocity({0, 0, 5});
    log(b);
    GameObject& off = disableGate ? g : b;
    off.getComponent<engine::BoxCollider>()->setEnabled(false);
    rt.stepSeconds(3.0);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(lines.empty()) << (disableGate ? "gate off: " : "body off: ") << lines.front();
    engine::destroy(g);
    engine::destroy(b);
    rt.step();
  }
}

// The body rests in the middle of the gate. Switching it off logs no exit, and switching it on
// again logs a second enter.
TEST_F(PhysicsContactTest, ObjectReactivatedInsideTriggerIsANewOverlap) {
  log(gate());
  GameObject& b = t::box("Body", {0, 0, 5}, {1, 1, 1});
  t::body(b, 1.0f, false);
  rt.stepFrames(5);
  EXPECT_EQ(lines, (Lines{"Gate trigger+ Body"}));
  b.setActive(false);
  rt.stepFrames(5);
  b.setActive(true);
  rt.stepFrames(5);
  EXPECT_EQ(lines, (Lines{"Gate trigger+ Body", "Gate trigger+ Body"}));
}

TEST_F(PhysicsContactTest, ChildColliderReportsToItsBodysObject) {
  GameObject& g = gate();
  auto& gateLog = log(g);
  GameObject& truck = GameObject::create("Truck");
  auto& rb = t::body(truck, 1.0f, false);
  auto& truckLog = log(truck);
  // The only collider sits on a child without a body of its own. The gate is told of the cab,
  // while the callback goes to the truck that owns the body; the cab's own log stays empty.
  GameObject& cab = t::box("Cab", {0, 0, 0}, {1, 1, 1}, false, &truck.transform());
  log(cab);
  rb.setVelocity({0, 0, 5});
  // After 1 s the cab is at z = 5, still inside the gate, so no exit is due.
  rt.stepSeconds(1.0);
  EXPECT_EQ(lines, (Lines{"Gate trigger+ Cab", "Truck trigger+ Gate"}));
  ASSERT_NE(gateLog.lastOther, nullptr);
  EXPECT_EQ(gateLog.lastOther->attachedRigidbody(), &rb);
  EXPECT_EQ(truckLog.lastOther, g.getComponent<engine::BoxCollider>());
}

TEST_F(PhysicsContactTest, LandingOnTheGroundFiresOneCollisionEnterOnBoth) {
  auto& groundLog = log(t::ground());
  GameObject& ball = GameObject::create("Ball");
  ball.transform().setPosition({0, 3, 0});
  ball.addComponent<engine::SphereCollider>();
  t::body(ball);
  auto& ballLog = log(ball);
  rt.stepSeconds(3.0);  // lands, then rests
  EXPECT_EQ(lines, (Lines{"Ground collision+ Ball", "Ball collision+ Ground"}));
  EXPECT_EQ(groundLog.last.rigidbody, ball.getComponent<engine::Rigidbody>());
  // The ground has a collider but no body, so the ball is handed a null here.
  EXPECT_EQ(ballLog.last.rigidbody, nullptr);
  // Seen from the ball the ground comes up at it, and pushes it up.
  EXPECT_GT(ballLog.last.relativeVelocity.y, 3.0f);
  ASSERT_FALSE(ballLog.last.contacts.empty());
  // Each side gets the normal pointing towards itself: up for the ball, down for the ground.
  EXPECT_GT(ballLog.last.contacts.front().normal.y, 0.9f);
  EXPECT_LT(groundLog.last.contacts.front().normal.y, -0.9f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

// Destroys whatever enters it, the way a pickup would.
class Eater : public engine::Behaviour {
 public:
  void onTriggerEnter(engine::Collider& other) override { engine::destroy(other.gameObject()); }
};

TEST_F(PhysicsContactTest, ObjectDestroyedInAContactIsNeverReportedAgain) {
  GameObject& g = gate();
  // Added before the log because the order matters here: the eater destroys the body first, and
  // the gate's log must still be able to read its name in the same round of callbacks.
  g.addComponent<Eater>();
  log(g);
  // Spans z = 4 to 5, so it overlaps the gate from the start.
  GameObject& b = t::box("Body", {0, 0, 4.5f}, {1, 1, 1});
  t::body(b, 1.0f, false).setVelocity({0, 0, 5});
  log(b);
  // A Ref can still be tested once its object is gone, which the plain reference b cannot.
  engine::Ref<GameObject> ref(b);
  rt.stepSeconds(2.0);
  EXPECT_FALSE(ref);
  // The eater ran first and destroyed the body, so its own log heard nothing.
  EXPECT_EQ(lines, (Lines{"Gate trigger+ Body"}));
}

}  // namespace
