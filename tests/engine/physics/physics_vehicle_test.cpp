/*
 * Drives multi-wheeled vehicles through the engine's physics and checks where they end up: speed,
 * heading, braking, steering, and a trailer on a hinge. Each scene is built while a Runtime is
 * alive, then given torque, brake or steering inputs, stepped, and read back through its
 * transforms and rigid bodies. The towing cases share one truck-and-trailer builder, which the
 * determinism case also calls under a Runtime of its own. Scenes need a short settling time first,
 * because vehicles start above their resting height.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"

using engine::GameObject;
using engine::Runtime;
namespace t = tumblo::test;

namespace {

// GoogleTest constructs the fixture anew for each test, so no bodies or joints carry over from one
// case to the next.
class PhysicsVehicleTest : public ::testing::Test {
 protected:
  Runtime rt{t::oneStepPerFrame()};
};

// Speed along world z, not along the body's own nose, so it only means forward speed while the
// truck still heads down +z.
float forwardSpeed(const t::Vehicle& v) { return v.rb->velocity().z; }

TEST_F(PhysicsVehicleTest, SixWheelTruckDrivesStraightAndStopsWithTheBrakes) {
  t::ground();
  t::Vehicle truck = t::truck({0, 1.0f, 0});
  rt.stepSeconds(1.0);  // settle on the springs
  for (auto* w : truck.wheels) EXPECT_TRUE(w->isGrounded());
  EXPECT_NEAR(forwardSpeed(truck), 0.0f, 0.05f);

  truck.drive(4000.0f, 0.0f);
  rt.stepSeconds(4.0);
  const glm::vec3 p = truck.root->transform().position();
  EXPECT_GT(forwardSpeed(truck), 10.0f);
  EXPECT_GT(p.z, 20.0f);
  EXPECT_NEAR(p.x, 0.0f, 0.2f);
  // A forward z of 0.999 allows the nose to swing about 2.6 degrees off course, since cos 2.6° is
  // roughly 0.999.
  EXPECT_GT(truck.root->transform().forward().z, 0.999f);
  EXPECT_GT(truck.wheels.front()->rpm(), 100.0f);

  truck.drive(0.0f, 30000.0f);
  rt.stepSeconds(4.0);
  EXPECT_NEAR(glm::length(truck.rb->velocity()), 0.0f, 0.05f);
  // Low speed alone would let a slow creep pass: 0.05 m/s for a second is 0.05 m, more than the
  // 0.02 m allowed here.
  const float stoppedAt = truck.root->transform().position().z;
  rt.stepSeconds(1.0);
  EXPECT_NEAR(truck.root->transform().position().z, stoppedAt, 0.02f);
}

TEST_F(PhysicsVehicleTest, SteeringTurnsTowardTheSignOfTheAngle) {
  t::ground();
  t::Vehicle truck = t::truck({0, 1.0f, 0});
  rt.stepSeconds(0.5);
  truck.drive(3000.0f, 0.0f);
  for (std::size_t i = 0; i < 2; ++i) truck.wheels[i]->steerAngle = 20.0f;  // front axle
  rt.stepSeconds(3.0);
  EXPECT_GT(truck.root->transform().position().x, 1.0f);  // right is +x
  // The tyre's axle (its x axis, whatever its spin) turns with the steering.
  glm::vec3 at;
  glm::quat turned;
  truck.wheels[0]->getWorldPose(at, turned);
  // Undoing the truck's own rotation leaves only the steering. A turn of +20 degrees about y takes
  // (1, 0, 0) to (cos 20, 0, -sin 20), so z should be about -0.342.
  const glm::vec3 axle = glm::inverse(truck.root->transform().rotation()) * (turned * glm::vec3(1, 0, 0));
  EXPECT_NEAR(axle.z, -std::sin(glm::radians(20.0f)), 0.01f);
  EXPECT_NEAR(glm::distance(at, truck.wheels[0]->transform().position()), 0.3f, 0.2f);
}

struct Rig {
  t::Vehicle truck;
  t::Vehicle trailer;
  // Points at a component on the trailer's root, so it must not be used once the trailer is
  // destroyed.
  engine::HingeJoint* hitch = nullptr;
};

// Truck and a four-wheeled trailer hinged 0.25 m behind the truck's tail.
Rig rig() {
  Rig r;
  t::ground();
  r.truck = t::truck({0, 1.0f, 0});
  r.trailer = t::vehicle("Trailer", {0, 1.0f, -7.5f}, {2.5f, 1.5f, 6.0f}, 4000.0f,
                         {-1.5f, -2.5f}, 80000.0f);
  r.hitch = &r.trailer.root->addComponent<engine::HingeJoint>();
  r.hitch->connectedBody = r.truck.rb;
  // In world terms the anchor starts at z = -7.5 + 3.25 = -4.25, the same point hitchGap takes on
  // the truck.
  r.hitch->anchor = {0, 0.5f, 3.25f};
  r.hitch->setAxis({0, 1, 0});
  return r;
}

// Carries the hitch point out of each body's local space and measures how far apart the two have
// drifted; zero means the hinge holds exactly.
float hitchGap(const Rig& r) {
  const glm::vec3 onTrailer = r.trailer.root->transform().transformPoint(r.hitch->anchor);
  const glm::vec3 onTruck = r.truck.root->transform().transformPoint({0, 0.5f, -4.25f});
  return glm::length(onTrailer - onTruck);
}

TEST_F(PhysicsVehicleTest, HingeKeepsTheTrailerAtTheHitchWhileTowing) {
  Rig r = rig();
  rt.stepSeconds(1.0);
  EXPECT_TRUE(r.hitch->isFormed());
  r.truck.drive(5000.0f, 0.0f);
  float worst = 0.0f;
  for (int i = 0; i < 200; ++i) {
    rt.step();
    // Keeps the largest gap over every step, so a brief stretch while pulling away counts even if
    // the hinge closes up again.
    worst = std::max(worst, hitchGap(r));
  }
  EXPECT_LT(worst, 0.05f);
  EXPECT_GT(r.trailer.rb->velocity().z, 5.0f);
  EXPECT_NEAR(r.trailer.root->transform().position().x, 0.0f, 0.2f);
}

TEST_F(PhysicsVehicleTest, DisablingEitherSideOfTheHitchBreaksItAndReactivatingRestoresIt) {
  Rig r = rig();
  rt.stepSeconds(0.5);
  ASSERT_TRUE(r.hitch->isFormed());
  r.truck.root->setActive(false);
  // Checked with no step in between: the joint must let go as soon as its connected body is
  // deactivated, and form again as promptly below.
  EXPECT_FALSE(r.hitch->isFormed());
  rt.stepSeconds(0.5);
  r.truck.root->setActive(true);
  EXPECT_TRUE(r.hitch->isFormed());
  engine::destroy(*r.truck.root);
  rt.stepSeconds(0.5);
  EXPECT_FALSE(r.hitch->isFormed());  // not pinned to the world either
  r.hitch->setEnabled(false);
  engine::destroy(*r.trailer.root);
  rt.step();
  EXPECT_EQ(engine::PhysicsWorld::of(rt).objectCount(), 1u);  // the ground
}

// The trailer's nose weighs on the truck's tail behind its rear axles, so the
// springs carry the truck lopsidedly; on their brakes the pair still stands.
TEST_F(PhysicsVehicleTest, BrakedWheelsHoldATruckWhoseTailCarriesATrailersNose) {
  Rig r = rig();
  r.truck.drive(0.0f, 30000.0f);
  r.trailer.drive(0.0f, 30000.0f);
  rt.stepSeconds(2.0);
  ASSERT_TRUE(r.hitch->isFormed());
  // Reference points are taken after two seconds, so the drop onto the springs isn't counted as
  // creep. Over the next 20 seconds, 0.02 m is an average of 1 mm/s.
  const glm::vec3 truckAt = r.truck.rb->position();
  const glm::vec3 trailerAt = r.trailer.rb->position();
  rt.stepSeconds(20.0);
  EXPECT_LT(glm::distance(r.truck.rb->position(), truckAt), 0.02f) << "metres the truck crept";
  EXPECT_LT(glm::distance(r.trailer.rb->position(), trailerAt), 0.02f) << "metres the trailer crept";
}

// Positions after a few seconds of a truck towing a trailer past boxes.
std::vector<glm::vec3> run() {
  Runtime rt{t::oneStepPerFrame()};
  Rig r = rig();
  std::vector<engine::Rigidbody*> boxes;
  for (int i = 0; i < 5; ++i) {
    boxes.push_back(&t::body(t::box("Crate", {0.3f * i, 2.0f + i, 15.0f + 2.0f * i}, {1, 1, 1})));
  }
  r.truck.drive(5000.0f, 0.0f);
  r.truck.wheels[0]->steerAngle = 5.0f;
  rt.stepSeconds(3.0);
  std::vector<glm::vec3> out{r.truck.rb->position(), r.trailer.rb->position()};
  for (auto* b : boxes) out.push_back(b->position());
  return out;
}

TEST(PhysicsDeterminismTest, TwoIdenticalRunsGiveBitIdenticalPositions) {
  const auto first = run();
  const auto second = run();
  // Must hold before the memcmp, which reads the first run's byte count from both buffers.
  ASSERT_EQ(first.size(), second.size());
  // Compares bytes rather than values, with no tolerance: even 0.0 against -0.0 would count as a
  // difference.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(glm::vec3)), 0);
  EXPECT_GT(first[0].z, 5.0f);  // the run did move things
}

}  // namespace
