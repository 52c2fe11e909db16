// The solver works its rows four floats at a time, and a hitch gives it the
// rows of Bullet's six-degree joint from its own short sums. A world that
// keeps Bullet's rows, or forms Bullet's joint, must move every body to the
// same bit: a truck towing a trailer on a fifth wheel and a dolly behind
// that (its tilt locked), jack-knifed into the yaw limits while reversing,
// pushing through crates (contacts and their friction) past a hanging chain.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/joint.h"
#include "engine/physics/packed_row_solver_internal.h"
#include "engine/physics/physics_internal.h"
#include "physics_fixture.h"

using engine::Rigidbody;
using engine::Runtime;
namespace t = tumblo::test;

namespace {

struct Played {
  std::vector<std::uint32_t> numbers;  // every body's pose and velocities, frame by frame
  float widestYaw = 0.0f;              // degrees between truck and trailer, at most
  float widestDollyYaw = 0.0f;         // and between trailer and dolly
  float cratesMoved = 0.0f;            // metres the crates were pushed, all told
};

void record(Played& run, const std::vector<Rigidbody*>& bodies) {
  for (const Rigidbody* rb : bodies) {
    const glm::vec3 p = rb->position();
    const glm::quat r = rb->rotation();
    const glm::vec3 v = rb->velocity();
    const glm::vec3 w = rb->angularVelocity();
    for (float f : {p.x, p.y, p.z, r.w, r.x, r.y, r.z, v.x, v.y, v.z, w.x, w.y, w.z}) {
      run.numbers.push_back(std::bit_cast<std::uint32_t>(f));
    }
  }
}

float yawBetween(const engine::Transform& a, const engine::Transform& b) {
  const glm::vec3 fa = a.forward();
  const glm::vec3 fb = b.forward();
  return glm::degrees(std::abs(std::atan2(fa.x * fb.z - fa.z * fb.x, fa.x * fb.x + fa.z * fb.z)));
}

struct Through {
  bool rows = false;
  bool hitches = false;
};

Played play(Through bullet) {
  engine::physics_detail::setSolverRowsThroughBullet(bullet.rows);
  engine::physics_detail::setHitchesThroughBullet(bullet.hitches);
  Played run;
  {
    Runtime rt{t::oneStepPerFrame()};
    t::ground();
    t::Vehicle truck = t::truck({0, 1.0f, 0});
    t::Vehicle trailer = t::vehicle("Trailer", {0, 1.0f, -7.5f}, {2.5f, 1.5f, 6.0f}, 4000.0f, {-1.5f, -2.5f}, 80000.0f);
    auto& hitch = trailer.root->addComponent<engine::HitchJoint>();
    hitch.connectedBody = truck.rb;
    hitch.anchor = {0, 0.5f, 3.25f};
    hitch.yawLimit = 35.0f;
    // A dolly on the trailer's tail that may only swing, a little.
    t::Vehicle dolly = t::vehicle("Dolly", {0, 1.0f, -13.5f}, {2.5f, 1.0f, 3.0f}, 1500.0f, {-0.5f}, 40000.0f);
    auto& tail = dolly.root->addComponent<engine::HitchJoint>();
    tail.connectedBody = trailer.rb;
    tail.anchor = {0, 0.5f, 2.0f};
    tail.yawLimit = 20.0f;
    tail.pitchLimit = 0.0f;
    tail.rollLimit = 0.0f;
    std::vector<Rigidbody*> bodies{truck.rb, trailer.rb, dolly.rb};
    std::vector<glm::vec3> cratesAt;
    for (int k = 0; k < 6; ++k) {
      bodies.push_back(&t::body(t::box("Crate", {-1.5f + 0.6f * k, 0.5f + 1.02f * (k % 2), 14.0f + 0.8f * k}, {1, 1, 1}), 50.0f));
      cratesAt.push_back(bodies.back()->position());
    }
    Rigidbody* previous = nullptr;
    for (int k = 0; k < 3; ++k) {
      auto& link = t::body(t::box("Link", {4.0f + 1.2f * k, 5.0f, 18.0f}, {1, 0.3f, 0.3f}), 5.0f);
      auto& joint = link.gameObject().addComponent<engine::BallJoint>();
      joint.anchor = {-0.6f, 0, 0};
      if (previous) joint.connectedBody = previous;
      previous = &link;
      bodies.push_back(&link);
    }
    for (int frame = 0; frame < 700; ++frame) {
      if (frame == 50) truck.drive(6000.0f, 0.0f);
      if (frame == 160) {
        for (std::size_t i = 0; i < 2; ++i) truck.wheels[i]->steerAngle = 25.0f;
      }
      if (frame == 330) truck.drive(0.0f, 40000.0f);
      if (frame == 400) {
        truck.drive(-5000.0f, 0.0f);
        for (std::size_t i = 0; i < 2; ++i) truck.wheels[i]->steerAngle = -30.0f;
      }
      if (frame == 620) truck.drive(0.0f, 40000.0f);
      rt.step();
      record(run, bodies);
      run.widestYaw = std::max(run.widestYaw, yawBetween(truck.root->transform(), trailer.root->transform()));
      run.widestDollyYaw = std::max(run.widestDollyYaw, yawBetween(trailer.root->transform(), dolly.root->transform()));
    }
    EXPECT_TRUE(hitch.isFormed());
    EXPECT_TRUE(tail.isFormed());
    for (std::size_t k = 0; k < cratesAt.size(); ++k) run.cratesMoved += glm::distance(cratesAt[k], bodies[3 + k]->position());
  }
  engine::physics_detail::setSolverRowsThroughBullet(false);
  engine::physics_detail::setHitchesThroughBullet(false);
  return run;
}

void expectSameBits(const Played& ours, const Played& bullet) {
  // The run does what it is for: the trailers swing into their yaw limits
  // and the truck shoves the crates about.
  EXPECT_GT(ours.widestYaw, 33.0f);
  EXPECT_GT(ours.widestDollyYaw, 18.0f);
  EXPECT_GT(ours.cratesMoved, 3.0f);
  ASSERT_EQ(ours.numbers.size(), bullet.numbers.size());
  const std::size_t differ = t::firstBitDifference(ours.numbers, bullet.numbers);
  EXPECT_EQ(differ, ours.numbers.size()) << "first difference at word " << differ << " of " << ours.numbers.size();
}

TEST(PhysicsSolverRowsTest, PackedRowsGiveBulletsOwnRowsToTheBit) {
  expectSameBits(play({}), play({.rows = true}));
}

TEST(PhysicsSolverRowsTest, HitchGivesBulletsSixDegreeJointToTheBit) {
  expectSameBits(play({}), play({.hitches = true}));
}

// The solver's set-up works out each body's gyroscopic impulse in line;
// it must be Bullet's own to the bit for every kind of body the game moves
// (a long trailer, a squat truck, a round one, one that may not turn about
// an axis), turned any way and spinning slowly, fast, or not at all.
TEST(PhysicsSolverRowsTest, GyroscopicImpulseIsBulletsToTheBit) {
  struct Body {
    btScalar mass;
    btVector3 halfExtents;
    btVector3 angularFactor;
  };
  const Body kinds[] = {{4000.0f, {1.25f, 1.5f, 6.0f}, {1, 1, 1}},
                        {8000.0f, {1.2f, 1.4f, 3.0f}, {1, 1, 1}},
                        {50.0f, {0.5f, 0.5f, 0.5f}, {1, 1, 1}},
                        {1500.0f, {1.25f, 0.5f, 1.5f}, {0, 1, 0}}};
  const btQuaternion turns[] = {btQuaternion::getIdentity(), btQuaternion(btVector3(0, 1, 0), 0.7f),
                                btQuaternion(btVector3(0.3f, 0.9f, -0.2f).normalized(), 2.9f),
                                btQuaternion(btVector3(1, 0, 0), -1.4f) * btQuaternion(btVector3(0, 0, 1), 0.25f)};
  const btVector3 spins[] = {{0, 0, 0}, {0, 0.4f, 0}, {0.05f, -1.3f, 0.02f}, {3.0f, 7.5f, -2.0f}, {-0.0f, 12.0f, 0.0f}};
  int cases = 0;
  int differ = 0;
  int turned = 0;  // cases whose impulse is not nothing
  for (const Body& kind : kinds) {
    btVector3 inertia;
    btBoxShape box(kind.halfExtents);
    box.calculateLocalInertia(kind.mass, inertia);
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(kind.mass, nullptr, &box, inertia));
    body.setAngularFactor(kind.angularFactor);
    for (const btQuaternion& turn : turns) {
      body.setWorldTransform(btTransform(turn, btVector3(3, 1, -2)));
      body.updateInertiaTensor();
      for (const btVector3& spin : spins) {
        body.setAngularVelocity(spin);
        for (btScalar step : {1.0f / 50.0f, 1.0f / 240.0f}) {
          const btVector3 ours = engine::physics_detail::gyroscopicImpulse(body, step);
          const btVector3 bullets = body.computeGyroscopicImpulseImplicit_Body(step);
          for (int k = 0; k < 3; ++k) {
            if (std::bit_cast<std::uint32_t>(ours[k]) != std::bit_cast<std::uint32_t>(bullets[k])) ++differ;
          }
          if (!ours.fuzzyZero()) ++turned;
          ++cases;
        }
      }
    }
  }
  EXPECT_EQ(cases, 160);
  EXPECT_GT(turned, 60);
  EXPECT_EQ(differ, 0);
}

}  // namespace
