// A vehicle's step does only the parts of Bullet's raycast vehicle step the
// game reads; what it leaves must come out to the bit as Bullet's whole step
// leaves it, through driving, steering, skids, anti-roll bars, a trailer on
// a hinge, rough land and wheels in the air.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/height_field_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "physics_fixture.h"

namespace t = tumblo::test;

namespace {

// Hills and ruts of up to a metre, 2 m apart, ending in a 1.5 m drop.
std::shared_ptr<engine::HeightField> bumpyField() {
  auto f = std::make_shared<engine::HeightField>();
  f->columns = 20;
  f->rows = 40;
  f->cell = 2.0f;
  f->origin = {-19.0f, 10.0f};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> height(0.0f, 1.0f);
  for (int j = 0; j < f->rows; ++j) {
    for (int i = 0; i < f->columns; ++i) f->heights.push_back(j == f->rows - 1 ? -1.5f : height(random));
  }
  return f;
}

// The floor with the bumpy land on it and a truck standing at its start.
t::Vehicle truckOnBumpyLand() {
  t::ground();
  engine::GameObject& land = engine::GameObject::create("Land");
  land.transform().setPosition({0.0f, -0.2f, 0.0f});
  land.addComponent<engine::HeightFieldCollider>().setField(bumpyField());
  return t::truck({0.0f, 1.2f, 0.0f});
}

struct Seen {
  std::vector<float> numbers;  // every number the bodies and wheels show, step by step
  int sliding = 0, airborne = 0, grounded = 0;
};

void note(Seen& seen, const t::Vehicle& v) {
  auto put = [&](const glm::vec3& x) { seen.numbers.insert(seen.numbers.end(), {x.x, x.y, x.z}); };
  put(v.rb->position());
  const glm::quat q = v.root->transform().rotation();
  seen.numbers.insert(seen.numbers.end(), {q.x, q.y, q.z, q.w});
  put(v.rb->velocity());
  put(v.rb->angularVelocity());
  for (const engine::WheelCollider* w : v.wheels) {
    seen.numbers.insert(seen.numbers.end(), {w->compression(), w->rpm(), w->slide(), w->isGrounded() ? 1.0f : 0.0f});
    put(w->groundNormal());
    glm::vec3 at;
    glm::quat turned;
    w->getWorldPose(at, turned);
    put(at);
    seen.numbers.insert(seen.numbers.end(), {turned.x, turned.y, turned.z, turned.w});
    seen.sliding += w->slide() > 0.0f ? 1 : 0;
    ++(w->isGrounded() ? seen.grounded : seen.airborne);
  }
}

// A truck with anti-roll bars towing a trailer: settles on the floor, then
// drives onto the land weaving, brakes hard, reverses, and drives off its end.
Seen drive(bool throughBullet) {
  engine::physics_detail::setVehicleStepsThroughBullet(throughBullet);
  Seen seen;
  {
    engine::Runtime rt{t::oneStepPerFrame()};
    t::Vehicle truck = truckOnBumpyLand();
    for (std::size_t i = 0; i + 1 < truck.wheels.size(); i += 2) {
      truck.wheels[i]->antiRollPartner = *truck.wheels[i + 1];
      truck.wheels[i]->antiRollStiffness = 40000.0f;
    }
    t::Vehicle trailer = t::vehicle("Trailer", {0.0f, 1.2f, -7.5f}, {2.5f, 1.5f, 6.0f}, 4000.0f, {-1.5f, -2.5f}, 80000.0f);
    auto& hitch = trailer.root->addComponent<engine::HingeJoint>();
    hitch.connectedBody = truck.rb;
    hitch.anchor = {0, 0.5f, 3.25f};
    hitch.setAxis({0, 1, 0});
    for (int step = 0; step < 900; ++step) {
      const float s = static_cast<float>(step);
      if (step < 50) {
        truck.drive(0.0f, 500.0f);
      } else if (step < 450) {
        truck.drive(9000.0f, 0.0f);
        truck.wheels[0]->steerAngle = truck.wheels[1]->steerAngle = 25.0f * std::sin(s * 0.03f);
      } else if (step < 520) {
        truck.drive(0.0f, 60000.0f);  // locks the wheels: they slide
        trailer.drive(0.0f, 60000.0f);
      } else if (step < 620) {
        trailer.drive(0.0f, 0.0f);
        truck.drive(-6000.0f, 0.0f);
        truck.wheels[0]->steerAngle = truck.wheels[1]->steerAngle = -30.0f;
      } else {
        truck.drive(12000.0f, 0.0f);
        truck.wheels[0]->steerAngle = truck.wheels[1]->steerAngle = 0.0f;
      }
      rt.step();
      note(seen, truck);
      note(seen, trailer);
    }
  }
  engine::physics_detail::setVehicleStepsThroughBullet(false);
  return seen;
}

TEST(PhysicsVehicleStep, LeavesEveryNumberAsBulletsWholeStepDoes) {
  const Seen ours = drive(false);
  const Seen bullet = drive(true);
  ASSERT_EQ(ours.numbers.size(), bullet.numbers.size());
  const std::size_t first = t::firstBitDifference(ours.numbers, bullet.numbers);
  EXPECT_EQ(first, ours.numbers.size()) << "first different number: " << ours.numbers[first] << " against "
                                        << bullet.numbers[first] << " at " << first;
  // The drive met what it set out to: skids, wheels in the air and on the ground.
  EXPECT_GT(ours.sliding, 100);
  EXPECT_GT(ours.airborne, 20);
  EXPECT_GT(ours.grounded, ours.airborne);
}

// A tyre's pose is worked out when it is asked for: asked at once after
// every step, or only now and then and after its body has been moved by
// hand, it is where the last step left the tyre.
TEST(PhysicsVehicleStep, ATyresPoseIsWhereTheLastStepLeftIt) {
  auto run = [](bool late) {
    std::vector<float> poses;
    engine::Runtime rt{t::oneStepPerFrame()};
    t::Vehicle truck = truckOnBumpyLand();
    auto ask = [&] {
      for (const engine::WheelCollider* w : truck.wheels) {
        glm::vec3 at;
        glm::quat turned;
        w->getWorldPose(at, turned);
        poses.insert(poses.end(), {at.x, at.y, at.z, turned.x, turned.y, turned.z, turned.w});
      }
    };
    for (int step = 0; step < 300; ++step) {
      truck.drive(step < 40 ? 0.0f : 7000.0f, 0.0f);
      truck.wheels[0]->steerAngle = truck.wheels[1]->steerAngle = step < 150 ? 0.0f : 20.0f;
      rt.step();
      const bool asked = step % 5 == 4;
      if (!late && asked) ask();
      if (step % 10 == 9) truck.root->transform().setPosition(truck.root->transform().position() + glm::vec3(0.05f, 0, 0));
      if (late && asked) ask();
    }
    return poses;
  };
  const std::vector<float> atOnce = run(false);
  const std::vector<float> late = run(true);
  ASSERT_EQ(atOnce.size(), late.size());
  EXPECT_EQ(t::firstBitDifference(atOnce, late), atOnce.size());
  // Each time asked, once the truck drives, the front tyre stands elsewhere.
  const std::size_t round = 6 * 7;
  for (std::size_t at = 12 * round; at < late.size(); at += round) {
    const glm::vec3 now(late[at], late[at + 1], late[at + 2]);
    const glm::vec3 before(late[at - round], late[at - round + 1], late[at - round + 2]);
    EXPECT_GT(glm::distance(now, before), 0.05f) << "asked " << at / round;
  }
}

// A wheel's half turn is worked out once per angle, for the tyre's pose
// (glm::angleAxis) and for the next step's axle (Bullet's quaternion of the
// opposite turn): both must come out as each side would work them out.
TEST(PhysicsVehicleStep, AWheelsHalfTurnIsWhatBothSidesWorkOut) {
  std::vector<float> angles = {0.0f, -0.0f, 1e-30f, 1e-7f, 0.5f, -0.5f, 3.14159265f, 6.2831853f, -40.0f,
                               1234.567f, -98765.4f, 1.99e6f, std::nextafter(2.0e6f, 0.0f)};
  std::mt19937 random(23);
  std::uniform_real_distribution<float> any(-2.0e6f, 2.0e6f);
  for (int k = 0; k < 20000; ++k) angles.push_back(any(random));
  // Every 997th float up to the half turn whose opposite is taken from it.
  for (std::uint32_t bits = 0;; bits += 997) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    if (!(x <= 1.0e6f)) break;
    angles.push_back(2.0f * x);
  }
  auto bits = [](float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  int wrong = 0;
  engine::physics_detail::HalfTurn kept;
  const btVector3 axle(-1, 0, 0);
  for (float angle : angles) {
    const engine::physics_detail::HalfTurn turn = engine::physics_detail::halfTurn(kept, angle);
    const glm::quat pose = glm::angleAxis(angle, glm::vec3(1, 0, 0));
    const btQuaternion back(axle, -angle);
    // Bullet's sums for the opposite turn, the sine and cosine taken from this one.
    const float s = -turn.sine / axle.length();
    const bool opposite = std::abs(angle * 0.5f) > 1.0e6f ||  // past that the step asks Bullet
                          (bits(axle.x() * s) == bits(back.x()) && bits(turn.cosine) == bits(back.w()));
    const bool same = bits(turn.sine) == bits(pose.x) && bits(turn.cosine) == bits(pose.w) && opposite;
    if (!same && ++wrong <= 5) ADD_FAILURE() << "angle " << angle;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(angles.size(), 1000000u);
}

}  // namespace
