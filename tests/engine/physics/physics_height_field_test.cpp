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

// Rough ground, where a cell's two triangles differ most from any smooth
// blend of its corners: rays meet the very surface sample() gives (and the
// mesh draws), whichever diagonal a cell's lie would favour.
TEST_F(PhysicsHeightFieldTest, RaysMeetTheSameTrianglesAsTheSampledSurfaceOnRoughGround) {
  auto field = std::make_shared<engine::HeightField>();
  field->columns = 9;
  field->rows = 7;
  field->cell = 4.0f;
  field->origin = {3.0f, -12.0f};
  for (int j = 0; j < field->rows; ++j) {
    for (int i = 0; i < field->columns; ++i) field->heights.push_back(static_cast<float>((i * 5 + j * 3) % 7) * 0.8f);
  }
  engine::GameObject& g = engine::GameObject::create("Terrain");
  g.addComponent<engine::HeightFieldCollider>().setField(field);
  rt.step();
  auto& world = engine::PhysicsWorld::of(rt);
  float worstOtherDiagonal = 0.0f;
  for (float u = 0.1f; u < 1.0f; u += 0.2f) {
    for (float v = 0.1f; v < 1.0f; v += 0.2f) {
      for (int i = 0; i + 1 < field->columns; i += 3) {
        for (int j = 0; j + 1 < field->rows; j += 2) {
          const float x = field->origin.x + (i + u) * field->cell, z = field->origin.y + (j + v) * field->cell;
          engine::RaycastHit hit;
          ASSERT_TRUE(world.raycast({x, 50.0f, z}, {0, -1, 0}, 100.0f, hit)) << x << "," << z;
          EXPECT_NEAR(hit.point.y, field->sample(x, z), 2e-3f) << "cell " << i << "," << j << " at " << u << "," << v;
          // The other cut of the cell, for scale: the probes would see it.
          const float other = u + v <= 1.0f
                                  ? field->at(i, j) + (field->at(i + 1, j) - field->at(i, j)) * u +
                                        (field->at(i, j + 1) - field->at(i, j)) * v
                                  : field->at(i + 1, j + 1) + (field->at(i, j + 1) - field->at(i + 1, j + 1)) * (1 - u) +
                                        (field->at(i + 1, j) - field->at(i + 1, j + 1)) * (1 - v);
          worstOtherDiagonal = std::max(worstOtherDiagonal, std::abs(other - field->sample(x, z)));
        }
      }
    }
  }
  EXPECT_GT(worstOtherDiagonal, 0.5f);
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
