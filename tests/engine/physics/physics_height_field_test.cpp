// Ground from a height field: rays and falling bodies meet it where its
// heights say, wherever its grid is placed, and a bad grid gives no ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics_internal.h"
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

// Contacts walk the grid under a box themselves. What they are handed must
// be what Bullet's own walk hands on: the same triangles with the same
// corners to the bit, in the same order, for boxes over the grid, across
// its edges and beside it, at any height and scale.
// Each triangle as "(part,index: its corners' heights)".
std::string listed(const std::vector<engine::physics_detail::FieldTriangle>& triangles) {
  std::string out;
  for (const auto& t : triangles) {
    out += " (" + std::to_string(t.part) + "," + std::to_string(t.index) + ":";
    for (const glm::vec3& c : t.corners) out += " " + std::to_string(c.y);
    out += ")";
  }
  return out;
}

// A grid of heights drawn at random between low and high.
std::shared_ptr<engine::HeightField> roughField(int columns, int rows, float cell, float low, float high,
                                                std::mt19937& random) {
  auto field = std::make_shared<engine::HeightField>();
  field->columns = columns;
  field->rows = rows;
  field->cell = cell;
  std::uniform_real_distribution<float> height(low, high);
  for (int k = 0; k < columns * rows; ++k) field->heights.push_back(height(random));
  return field;
}

TEST_F(PhysicsHeightFieldTest, ContactsMeetTheTrianglesBulletsOwnWalkHandsOn) {
  std::mt19937 random(3);
  auto field = roughField(21, 15, 2.0f, -3.0f, 5.0f, random);
  // A flat patch, so boxes meet triangles whose corners share one height.
  for (int j = 2; j < 6; ++j) {
    for (int i = 2; i < 8; ++i) field->heights[static_cast<std::size_t>(j) * field->columns + i] = 1.0f;
  }
  engine::GameObject& g = engine::GameObject::create("Terrain");
  auto& collider = g.addComponent<engine::HeightFieldCollider>();
  collider.setField(field);
  // The shape's own space: centred on the grid, heights about their middle.
  std::uniform_real_distribution<float> across(-30.0f, 30.0f), up(-8.0f, 8.0f), size(0.0f, 9.0f), unit(0.0f, 1.0f);
  int some = 0, none = 0;
  for (const glm::vec3 scale : {glm::vec3(1.0f), glm::vec3(1.5f, 0.5f, 0.75f)}) {
    for (int k = 0; k < 4000; ++k) {
      glm::vec3 lo(across(random), up(random), across(random));
      glm::vec3 hi = lo + glm::vec3(size(random), size(random) * 0.3f, size(random));
      // Boxes whose top or bottom lies exactly at the flat patch's height
      // (in the shape's space, about the heights' middle).
      if (unit(random) < 0.1f) {
        const float flat = (1.0f - 0.5f * (field->minHeight() + field->maxHeight())) * scale.y;
        (lo.y < flat ? hi.y : lo.y) = flat;
      }
      const auto ours = engine::physics_detail::heightFieldTriangles(collider, scale, lo, hi, true);
      const auto bullet = engine::physics_detail::heightFieldTriangles(collider, scale, lo, hi, false);
      ++(bullet.empty() ? none : some);
      bool same = ours.size() == bullet.size();
      for (std::size_t i = 0; same && i < ours.size(); ++i) {
        same = ours[i].part == bullet[i].part && ours[i].index == bullet[i].index;
        for (int c = 0; c < 3; ++c) same = same && ours[i].corners[c] == bullet[i].corners[c];
      }
      if (!same) {
        ADD_FAILURE() << "box from (" << lo.x << ", " << lo.y << ", " << lo.z << ") to (" << hi.x << ", " << hi.y
                      << ", " << hi.z << "): " << ours.size() << " triangles against Bullet's " << bullet.size() << ":" << listed(ours) << " against" << listed(bullet);
        return;
      }
    }
  }
  // Both kinds of box were met often.
  EXPECT_GT(some, 1000);
  EXPECT_GT(none, 1000);
}

// A body's box plainly clear of the ground skips Bullet's walk of the cells
// under it. Wherever the field says a box is clear, Bullet's own walk hands
// on no triangle for it, nor for the box moved or grown by anything short of
// the room asked for; and over rough ground both answers come often.
TEST_F(PhysicsHeightFieldTest, ABoxTheFieldCallsClearMeetsNoTriangleEvenARoundingAway) {
  std::mt19937 random(11);
  const auto field = roughField(17, 13, 10.0f, -2.0f, 6.0f, random);
  engine::GameObject& g = engine::GameObject::create("Terrain");
  auto& collider = g.addComponent<engine::HeightFieldCollider>();
  collider.setField(field);
  constexpr float kRoom = 0.01f;
  std::uniform_real_distribution<float> across(-95.0f, 95.0f), up(-6.0f, 8.0f), size(0.5f, 12.0f),
      nudge(-0.9f * kRoom, 0.9f * kRoom);
  int clear = 0, met = 0;
  for (const glm::vec3 scale : {glm::vec3(1.0f), glm::vec3(1.5f, 0.5f, 0.75f)}) {
    for (int k = 0; k < 4000; ++k) {
      const glm::vec3 lo(across(random), up(random), across(random));
      const glm::vec3 hi = lo + glm::vec3(size(random), size(random) * 0.2f, size(random));
      if (!engine::physics_detail::heightFieldClearBelow(collider, scale, lo, hi, kRoom)) {
        ++met;
        continue;
      }
      ++clear;
      for (int n = 0; n < 4; ++n) {
        const glm::vec3 a = lo + glm::vec3(nudge(random), nudge(random), nudge(random));
        const glm::vec3 b = hi + glm::vec3(nudge(random), nudge(random), nudge(random));
        const auto bullet = engine::physics_detail::heightFieldTriangles(collider, scale, a, b, false);
        if (!bullet.empty()) {
          ADD_FAILURE() << "box from (" << a.x << ", " << a.y << ", " << a.z << ") to (" << b.x << ", " << b.y
                        << ", " << b.z << ") called clear meets " << bullet.size() << " triangles:" << listed(bullet);
          return;
        }
      }
    }
  }
  EXPECT_GT(clear, 1000);
  EXPECT_GT(met, 1000);
}

// A pair asks the field about its body's box step after step, keeping a
// wider region's highest point between steps. Along drives that wander,
// climb, sink to the ground, jump and leave the field, every answer given
// through the kept region is the one the box's own cells give, and both
// answers come often, and most steps have a region kept.
TEST_F(PhysicsHeightFieldTest, AKeptRegionAnswersEveryBoxAsItsOwnCellsDo) {
  std::mt19937 random(5);
  // Rolling hills on a slope rising along x: a wider region's highest
  // point often stands well above the cells under the box itself, and a box
  // leaving its region uphill meets higher ground than the region held.
  auto field = std::make_shared<engine::HeightField>();
  field->columns = 33;
  field->rows = 25;
  field->cell = 2.0f;
  for (int j = 0; j < field->rows; ++j) {
    for (int i = 0; i < field->columns; ++i) {
      field->heights.push_back(0.5f * i + 1.5f * std::sin(0.9f * i) * std::cos(0.7f * j));
    }
  }
  engine::GameObject& g = engine::GameObject::create("Terrain");
  auto& collider = g.addComponent<engine::HeightFieldCollider>();
  collider.setField(field);
  constexpr float kRoom = 0.01f;
  std::uniform_real_distribution<float> turn(-0.4f, 0.4f), pace(0.05f, 0.7f), climb(-0.15f, 0.15f), unit(0.0f, 1.0f);
  int clear = 0, met = 0, regions = 0;
  for (const glm::vec3 scale : {glm::vec3(1.0f), glm::vec3(1.5f, 0.5f, 0.75f), glm::vec3(0.0f, 1.0f, 1.0f)}) {
    for (int drive = 0; drive < 12; ++drive) {
      engine::physics_detail::FieldClearance kept;
      glm::vec3 at(unit(random) * 40.0f - 20.0f, 0.0f, unit(random) * 40.0f - 20.0f);
      const glm::vec3 half(0.5f + 2.0f * unit(random), 0.3f + unit(random), 0.5f + 2.0f * unit(random));
      float heading = 6.3f * unit(random);
      float lift = 4.0f * unit(random);  // above the slope, in the field's space
      for (int step = 0; step < 400; ++step) {
        heading += turn(random);
        at += glm::vec3(std::cos(heading), 0.0f, std::sin(heading)) * pace(random);
        // Kept over the field, coming back across its far side.
        if (std::abs(at.x) > 30.0f) at.x -= std::copysign(60.0f, at.x);
        if (std::abs(at.z) > 22.0f) at.z -= std::copysign(44.0f, at.z);
        lift = std::clamp(lift + climb(random), -1.0f, 5.0f);
        // Now and then a skid aside, a jump far across, up in the air or
        // down onto the ground.
        if (step % 7 == 3) at[step % 2 == 0 ? 0 : 2] += 5.0f * (unit(random) - 0.5f);
        if (step % 97 == 40) at.x = 25.0f * (unit(random) - 0.5f);
        if (step % 61 == 30) lift = 3.0f + 2.0f * unit(random);
        if (step % 61 == 0) lift = -0.5f;
        at.y = 0.25f * at.x * scale.y / std::max(scale.x, 0.01f) + lift;
        const glm::vec3 lo = at - half, hi = at + half;
        const bool own = engine::physics_detail::heightFieldClearBelow(collider, scale, lo, hi, kRoom);
        const bool viaKept = engine::physics_detail::heightFieldClearBelow(collider, scale, lo, hi, kRoom, kept);
        ++(own ? clear : met);
        if (kept.known) ++regions;
        if (own != viaKept) {
          ADD_FAILURE() << "scale (" << scale.x << ", " << scale.y << ", " << scale.z << "), box from (" << lo.x
                        << ", " << lo.y << ", " << lo.z << ") to (" << hi.x << ", " << hi.y << ", " << hi.z
                        << "): its own cells say " << own << ", the kept region " << viaKept;
          return;
        }
      }
    }
  }
  EXPECT_GT(clear, 2000);
  EXPECT_GT(met, 2000);
  EXPECT_GT(regions, 5000);
}

}  // namespace
