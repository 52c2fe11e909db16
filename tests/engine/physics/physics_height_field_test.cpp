// Ground from a height field: rays and falling bodies meet it where its
// heights say, wherever its grid is placed, and a bad grid gives no ground.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"
#include "support/log_capture.h"

namespace t = tumblo::test;

namespace {

// A ramp rising 0.5 m per metre along x over a 40 × 30 m grid placed off
// the origin, with a flat shelf at its low end.
std::shared_ptr<engine::HeightField> ramp() {
  auto f = std::make_shared<engine::HeightField>();
  f->columns = 41;
  f->rows = 31;
  f->cell = 1.0f;
  f->origin = {-10.0f, 5.0f};
  for (int j = 0; j < f->rows; ++j) {
    for (int i = 0; i < f->columns; ++i) f->heights.push_back(i < 10 ? 0.0f : (i - 10) * 0.5f);
  }
  return f;
}

class PhysicsHeightFieldTest : public ::testing::Test {
 protected:
  engine::Runtime rt{t::oneStepPerFrame()};
  t::LogCapture logs{rt};
};

TEST_F(PhysicsHeightFieldTest, RaysMeetTheGroundAtItsHeights) {
  const auto field = ramp();
  engine::GameObject& g = engine::GameObject::create("Terrain");
  g.addComponent<engine::HeightFieldCollider>().setField(field);
  rt.step();
  auto& world = engine::PhysicsWorld::of(rt);
  struct Probe {
    float x, z;
  };
  for (const Probe p : {Probe{-5.0f, 10.0f}, Probe{5.0f, 20.0f}, Probe{12.5f, 8.0f}, Probe{29.0f, 33.0f}}) {
    engine::RaycastHit hit;
    ASSERT_TRUE(world.raycast({p.x, 100.0f, p.z}, {0, -1, 0}, 200.0f, hit)) << p.x << "," << p.z;
    EXPECT_NEAR(hit.point.y, field->sample(p.x, p.z), 0.05f) << p.x << "," << p.z;
  }
  // Off the grid there is no ground.
  engine::RaycastHit miss;
  EXPECT_FALSE(world.raycast({-30.0f, 100.0f, 10.0f}, {0, -1, 0}, 200.0f, miss));
}

TEST_F(PhysicsHeightFieldTest, ABoxDroppedOnTheShelfComesToRestOnIt) {
  engine::GameObject& g = engine::GameObject::create("Terrain");
  g.addComponent<engine::HeightFieldCollider>().setField(ramp());
  auto& rb = t::body(t::box("Crate", {-5.0f, 4.0f, 15.0f}, {1, 1, 1}), 10.0f);
  rt.stepFrames(150);
  EXPECT_NEAR(rb.position().y, 0.5f, 0.08f);
  EXPECT_NEAR(rb.position().x, -5.0f, 0.1f);
}

TEST_F(PhysicsHeightFieldTest, AGridWhoseHeightsDoNotFitGivesNoGroundAndSaysSo) {
  auto bad = ramp();
  bad->heights.pop_back();
  engine::GameObject& g = engine::GameObject::create("Terrain");
  auto& c = g.addComponent<engine::HeightFieldCollider>();
  c.setField(bad);
  EXPECT_EQ(c.field(), nullptr);
  EXPECT_TRUE(logs.contains("heights disagree"));
  rt.step();
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::PhysicsWorld::of(rt).raycast({0.0f, 100.0f, 10.0f}, {0, -1, 0}, 200.0f, hit));
}

}  // namespace
