// The world refreshes boxes and works out its islands over the moving bodies
// (and awake triggers) only, and skips the swept-contact predictions nothing
// uses. A world made to walk every object
// as Bullet's own step does must move every body to the same bit: stacks
// that sleep and wake, jointed chains, a kinematic pusher, and bodies and
// static solids coming and going among some two hundred static ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Runtime;
namespace t = tumblo::test;

namespace {

struct Played {
  std::vector<std::uint32_t> poses;  // every body's position, rotation and sleep, frame by frame
  int mostAsleep = 0;                // the most bodies asleep at once
  int frames = 0;
};

void record(Played& run, const std::vector<Rigidbody*>& bodies) {
  run.mostAsleep = std::max(run.mostAsleep, t::appendPoses(run.poses, bodies));
  ++run.frames;
}

Played play(bool throughBullet) {
  engine::physics_detail::setStepWalksThroughBullet(throughBullet);
  Played run;
  {
    Runtime rt{t::oneStepPerFrame()};
    t::ground();
    std::vector<Rigidbody*> bodies;
    std::vector<GameObject*> pillars;
    // Static pillars made between the crates, so the moving bodies sit
    // scattered through the world's object list.
    auto pillar = [&pillars](float x, float z) {
      pillars.push_back(&t::box("Pillar", {x, 1.5f, z}, {0.8f, 3.0f, 0.8f}));
    };
    for (int s = 0; s < 8; ++s) {
      for (int k = 0; k < 3; ++k) {
        pillar(-70.0f + 9.0f * s, 20.0f + 3.0f * k);
        bodies.push_back(&t::body(t::box("Crate", {-40.0f + 6.0f * s, 0.5f + 1.02f * k, 0.0f}, {1, 1, 1}), 20.0f));
      }
      for (int k = 0; k < 20; ++k) pillar(-70.0f + 9.0f * s, -20.0f - 3.0f * k);
    }
    for (int k = 0; k < 6; ++k) t::box("Gate", {-40.0f + 12.0f * k, 1.0f, 6.0f}, {2, 2, 2}, true);
    // A trigger riding on a crate of the first stack.
    t::box("Sensor", {0, 0, 0}, {1.5f, 0.5f, 1.5f}, true, &bodies[0]->transform());
    // A chain hung from the world and a hinged pair lying on the ground.
    Rigidbody* previous = nullptr;
    for (int k = 0; k < 4; ++k) {
      auto& link = t::body(t::box("Link", {10.0f + 1.2f * k, 6.0f, 4.0f}, {1, 0.3f, 0.3f}), 5.0f);
      auto& joint = link.gameObject().addComponent<engine::BallJoint>();
      joint.anchor = {-0.6f, 0, 0};
      if (previous) joint.connectedBody = previous;
      previous = &link;
      bodies.push_back(&link);
    }
    auto& left = t::body(t::box("Leaf", {20.0f, 0.25f, 0.0f}, {2, 0.5f, 2}), 30.0f);
    auto& right = t::body(t::box("Leaf", {22.05f, 0.25f, 0.0f}, {2, 0.5f, 2}), 30.0f);
    auto& hinge = right.gameObject().addComponent<engine::HingeJoint>();
    hinge.connectedBody = &left;
    hinge.anchor = {-1.025f, 0, 0};
    hinge.setAxis({0, 0, 1});
    bodies.push_back(&left);
    bodies.push_back(&right);
    // Drives along the row of stacks once they have gone to sleep.
    auto& pusher = t::body(t::box("Pusher", {-46.0f, 1.0f, 0.0f}, {2, 2, 2}), 100.0f);
    pusher.setIsKinematic(true);
    bodies.push_back(&pusher);

    for (int frame = 0; frame < 700; ++frame) {
      if (frame >= 300) pusher.movePosition(pusher.position() + glm::vec3(0.1f, 0, 0));
      if (frame == 200) {
        // Crates and pillars go; the world's object list closes up behind them.
        for (int k : {4, 10, 16}) {
          engine::destroy(bodies[static_cast<std::size_t>(k)]->gameObject());
          bodies[static_cast<std::size_t>(k)] = nullptr;
        }
        for (std::size_t k = 0; k < pillars.size(); k += 7) engine::destroy(*pillars[k]);
      }
      if (frame == 260) {
        for (int k = 0; k < 4; ++k) {
          bodies.push_back(&t::body(t::box("Late", {-10.0f + 0.3f * k, 4.0f + 1.1f * k, 0.2f * k}, {1, 1, 1}), 15.0f));
        }
      }
      if (frame == 450) bodies[7]->setIsKinematic(true);
      if (frame == 520) bodies[7]->setIsKinematic(false);
      rt.step();
      record(run, bodies);
    }
  }
  engine::physics_detail::setStepWalksThroughBullet(false);
  return run;
}

TEST(PhysicsStepWalksTest, MovingBodiesOnlyGiveBulletsOwnStepToTheBit) {
  const Played ours = play(false);
  const Played bullet = play(true);
  // The scene does what it is for: bodies sleep, and wake again.
  EXPECT_GE(ours.mostAsleep, 20);
  ASSERT_EQ(ours.poses.size(), bullet.poses.size());
  const std::size_t differ = t::firstBitDifference(ours.poses, bullet.poses);
  EXPECT_EQ(differ, ours.poses.size()) << "first difference at word " << differ << " of "
                                       << ours.poses.size() << " (" << ours.frames << " frames)";
}

// The step asks every moving body's compound for its box twice; the
// world's compounds work it out in line. Whatever the parts and the pose,
// far out or turned any way, the box is Bullet's own to the bit.
TEST(PhysicsStepWalksTest, ABodysBoxIsBulletsOwnToTheBit) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.05f, 6.0f), far(-3000.0f, 3000.0f);
  auto turn = [&] {
    const glm::vec3 axis(unit(random), unit(random), unit(random) + 2.0f);
    return glm::angleAxis(3.0f * unit(random), glm::normalize(axis));
  };
  for (int k = 0; k < 3000; ++k) {
    std::vector<engine::physics_detail::BoxPart> parts(static_cast<std::size_t>(k % 4));
    for (auto& part : parts) {
      part.half = {size(random), size(random), size(random)};
      part.at = {{3.0f * unit(random), unit(random), 4.0f * unit(random)}, k % 3 ? glm::quat(1, 0, 0, 0) : turn()};
    }
    const engine::physics_detail::Frame pose{{far(random), far(random) * 0.1f, far(random)}, turn()};
    glm::vec3 lo, hi, bulletLo, bulletHi;
    engine::physics_detail::bodyCompoundBox(parts, pose, false, lo, hi);
    engine::physics_detail::bodyCompoundBox(parts, pose, true, bulletLo, bulletHi);
    const std::vector<float> ours{lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    const std::vector<float> bullet{bulletLo.x, bulletLo.y, bulletLo.z, bulletHi.x, bulletHi.y, bulletHi.z};
    ASSERT_EQ(t::firstBitDifference(ours, bullet), ours.size()) << "case " << k << " with " << parts.size() << " parts";
  }
}

}  // namespace
