// A body's box against a height field or a static box skips the steps on
// which it is plainly clear of it. A world whose pairs all go through
// Bullet's own compound walk must move every body to the same bit and report
// the same contacts: a truck driving over hills past guard rails, crates
// thrown from the slopes over the rails, a crate whose box is turned on
// its body, on a field laid square and on one turned about the vertical.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"

namespace t = tumblo::test;
using engine::GameObject;
using engine::Rigidbody;

namespace {

struct Played {
  std::vector<std::uint32_t> poses;  // every body's position, rotation and sleep, frame by frame
  std::vector<std::string> contacts;
  std::uint64_t skipped = 0;  // pair steps the world left out
};

// Rolling hills 10 m a cell, with a flat strip 40 m wide along z for the road.
std::shared_ptr<engine::HeightField> hills() {
  auto f = std::make_shared<engine::HeightField>();
  f->columns = 21;
  f->rows = 31;
  f->cell = 10.0f;
  f->origin = {-100.0f, -50.0f};
  for (int j = 0; j < f->rows; ++j) {
    for (int i = 0; i < f->columns; ++i) {
      const float across = std::abs(i - 10.0f);
      const float h = across < 2.5f ? 0.0f : 1.5f * (across - 2.0f) * (1.0f + 0.5f * std::sin(0.7f * j + i));
      f->heights.push_back(h);
    }
  }
  return f;
}

Played play(bool throughBullet, float fieldTurn) {
  engine::physics_detail::setPairsThroughBullet(throughBullet);
  Played run;
  const std::uint64_t skippedBefore = engine::physics_detail::clearPairsSkipped();
  {
    engine::Runtime rt{t::oneStepPerFrame()};
    GameObject& land = GameObject::create("Land");
    land.transform().setRotation(glm::angleAxis(fieldTurn, glm::vec3(0, 1, 0)));
    land.addComponent<engine::HeightFieldCollider>().setField(hills());
    const glm::vec3 along = land.transform().rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 side = land.transform().rotation() * glm::vec3(1, 0, 0);
    auto at = [&](float x, float y, float z) { return side * x + glm::vec3(0, y, 0) + along * z; };
    // Guard rails beside the road, each turned a little off its line.
    for (int k = 0; k < 12; ++k) {
      for (float x : {-6.0f, 6.0f}) {
        GameObject& rail = t::box("Rail", at(x, 0.6f, -40.0f + 20.0f * k), {0.4f, 1.2f, 18.0f});
        rail.transform().setRotation(land.transform().rotation() * glm::angleAxis(0.05f * (k % 5) - 0.1f, glm::vec3(0, 1, 0)));
      }
    }
    std::vector<Rigidbody*> bodies;
    t::Vehicle truck = t::truck(at(0.0f, 1.2f, -35.0f));
    truck.root->transform().setRotation(land.transform().rotation());
    truck.root->addComponent<t::ContactLog>(&run.contacts);
    bodies.push_back(truck.rb);
    // Crates thrown from the slopes at the rails.
    for (int k = 0; k < 8; ++k) {
      const float x = (k % 2 ? 1.0f : -1.0f) * (12.0f + 3.0f * (k % 3));
      GameObject& crate = t::box("Crate", at(x, 9.0f + k, -20.0f + 17.0f * k), {1.2f, 1.2f, 1.2f});
      crate.addComponent<t::ContactLog>(&run.contacts);
      Rigidbody& rb = t::body(crate, 40.0f);
      rb.setVelocity(side * (x > 0 ? -6.0f : 6.0f) + along * (0.5f * k - 2.0f));
      bodies.push_back(&rb);
    }
    // A crate whose box sits on a turned child of its body.
    GameObject& odd = GameObject::create("Odd");
    odd.transform().setPosition(at(-9.0f, 6.0f, 30.0f));
    GameObject& part = GameObject::create("OddPart", &odd.transform());
    part.transform().setLocalRotation(glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 1, 0))));
    part.addComponent<engine::BoxCollider>().setSize({1.0f, 0.6f, 1.6f});
    odd.addComponent<t::ContactLog>(&run.contacts);
    bodies.push_back(&t::body(odd, 30.0f));

    for (int frame = 0; frame < 900; ++frame) {
      truck.drive(frame < 500 ? 1500.0f : 0.0f, frame < 500 ? 0.0f : 20000.0f);
      for (auto* w : truck.wheels) w->steerAngle = frame > 250 && frame < 330 ? 4.0f : 0.0f;
      rt.step();
      t::appendPoses(run.poses, bodies);
    }
  }
  run.skipped = engine::physics_detail::clearPairsSkipped() - skippedBefore;
  engine::physics_detail::setPairsThroughBullet(false);
  return run;
}

bool anyContactWith(const std::vector<std::string>& contacts, const std::string& kind) {
  for (const std::string& c : contacts) {
    if (c.find(kind) != std::string::npos) return true;
  }
  return false;
}

TEST(PhysicsClearPairsTest, SkippingPlainlyClearPairsGivesBulletsOwnWalkToTheBit) {
  for (const float turn : {0.0f, 0.4f}) {
    SCOPED_TRACE("field turned " + std::to_string(turn));
    const Played ours = play(false, turn);
    const Played bullet = play(true, turn);
    // The scene does what it is for: pair steps are skipped, and bodies
    // still meet the rails and the ground.
    EXPECT_GT(ours.skipped, 1000u);
    EXPECT_EQ(bullet.skipped, 0u);
    EXPECT_TRUE(anyContactWith(ours.contacts, "collision+ Rail"));
    EXPECT_TRUE(anyContactWith(ours.contacts, "collision+ Land"));
    EXPECT_EQ(ours.contacts, bullet.contacts);
    ASSERT_EQ(ours.poses.size(), bullet.poses.size());
    const std::size_t differ = t::firstBitDifference(ours.poses, bullet.poses);
    EXPECT_EQ(differ, ours.poses.size()) << "first difference at word " << differ << " of " << ours.poses.size();
  }
}

}  // namespace
