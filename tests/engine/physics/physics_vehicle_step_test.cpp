// A vehicle's step does only the parts of Bullet's raycast vehicle step the
// game reads; what it leaves must come out to the bit as Bullet's whole step
// leaves it, through driving, steering, skids, anti-roll bars, a trailer on
// a hinge, rough land and wheels in the air.
#include <gtest/gtest.h>

#include <cmath>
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
    t::ground();
    engine::GameObject& land = engine::GameObject::create("Land");
    land.transform().setPosition({0.0f, -0.2f, 0.0f});
    land.addComponent<engine::HeightFieldCollider>().setField(bumpyField());
    t::Vehicle truck = t::truck({0.0f, 1.2f, 0.0f});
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

}  // namespace
