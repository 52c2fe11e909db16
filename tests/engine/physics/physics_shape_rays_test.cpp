// A ray against a height field, with a hit already found (a wheel's ray
// usually meets the floor first), must answer exactly what the same ray
// against the field alone answers, kept only where it is nearer than that
// hit: the shortcuts for rays that stay clear above a cell may drop nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/shape_rays_internal.h"

using engine::physics_detail::ShapeRay;

namespace {

// Cliffs of up to 8 m between neighbouring points, and a flat stretch.
engine::HeightField roughField() {
  engine::HeightField f;
  f.columns = 11;
  f.rows = 9;
  std::mt19937 random(3);
  std::uniform_real_distribution<float> height(-3.0f, 5.0f);
  for (int j = 0; j < f.rows; ++j) {
    for (int i = 0; i < f.columns; ++i) f.heights.push_back(i < 3 ? 0.5f : height(random));
  }
  return f;
}

bool same(const ShapeRay& a, const ShapeRay& b) {
  return std::memcmp(&a.fraction, &b.fraction, sizeof a.fraction) == 0 &&
         std::memcmp(&a.normal, &b.normal, sizeof a.normal) == 0;
}

std::string text(const ShapeRay& r) {
  std::ostringstream s;
  s << "(" << r.from.x << ", " << r.from.y << ", " << r.from.z << ") to (" << r.to.x << ", " << r.to.y << ", "
    << r.to.z << ") within " << r.fraction;
  return s.str();
}

struct Scale {
  const char* name;
  glm::vec3 scaling;
};

class FieldRayNearerTest : public ::testing::TestWithParam<Scale> {};

TEST_P(FieldRayNearerTest, AHitSoFarKeepsExactlyTheNearerAnswers) {
  const engine::HeightField f = roughField();
  const float middle = 0.5f * (f.minHeight() + f.maxHeight());
  const glm::vec3 scaling = GetParam().scaling;
  const float halfWidth = 0.5f * static_cast<float>(f.columns - 1), halfLength = 0.5f * static_cast<float>(f.rows - 1);
  // A grid point (i, j) at height h, in the shape's space.
  auto point = [&](float i, float j, float h) {
    return glm::vec3(i - halfWidth, h - middle, j - halfLength) * scaling;
  };
  std::mt19937 random(17);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), tilt(-0.3f, 0.3f);
  std::vector<std::string> failures;
  int rays = 0, kept = 0, dropped = 0;
  auto check = [&](const glm::vec3& from, const glm::vec3& to) {
    ShapeRay alone{from, to};
    const bool hitAlone = engine::physics_detail::rayHeightField(f, middle, scaling, alone);
    // So far: nothing, a hit beyond the field's, just at it, just before it, or anywhere.
    std::vector<float> sofar = {1.0f, unit(random), unit(random) * 0.2f};
    if (hitAlone) {
      sofar.insert(sofar.end(), {alone.fraction, std::nextafter(alone.fraction, 2.0f),
                                 std::nextafter(alone.fraction, -1.0f), alone.fraction * 0.9f, alone.fraction * 1.1f});
    }
    for (float nearest : sofar) {
      if (!(nearest > 0.0f && nearest <= 1.0f)) continue;
      ShapeRay ray{from, to, nearest};
      const bool hit = engine::physics_detail::rayHeightField(f, middle, scaling, ray);
      ShapeRay expected{from, to, nearest};
      const bool nearer = hitAlone && alone.fraction < nearest;
      if (nearer) {
        expected.fraction = alone.fraction;
        expected.normal = alone.normal;
      }
      ++rays;
      ++(nearer ? kept : dropped);
      if ((hit != nearer || !same(ray, expected)) && failures.size() < 10) {
        failures.push_back(text(ShapeRay{from, to, nearest}) + (nearer ? ": lost its hit" : ": differs"));
      }
    }
  };
  for (int k = 0; k < 4000; ++k) {
    // A wheel's ray within one cell: from above the land, steep, of any reach.
    const float i = unit(random) * static_cast<float>(f.columns - 1), j = unit(random) * static_cast<float>(f.rows - 1);
    const glm::vec3 from = point(i, j, 7.0f * unit(random) - 3.0f);
    check(from, from + glm::vec3(tilt(random) * 0.1f, -1.0f, tilt(random) * 0.1f) * (0.3f + 3.0f * unit(random)));
    // One just grazing a cell's highest corner, a little above or below it.
    const int ci = static_cast<int>(i), cj = static_cast<int>(j);
    const float top = std::max(std::max(f.at(ci, cj), f.at(ci + 1, cj)), std::max(f.at(ci, cj + 1), f.at(ci + 1, cj + 1)));
    const float corner = unit(random) < 0.5f ? 0.0f : 1.0f;
    const glm::vec3 graze = point(static_cast<float>(ci) + 0.5f * (corner + unit(random) * 0.98f + 0.01f),
                                  static_cast<float>(cj) + 0.5f * (corner + unit(random) * 0.98f + 0.01f), top + 1.0f);
    check(graze, graze - glm::vec3(0.0f, (1.0f + (unit(random) - 0.5f) * 0.05f) * scaling.y, 0.0f));
    // Down a grid line, and across several cells.
    const glm::vec3 line = point(static_cast<float>(ci), j, 6.0f);
    check(line, line - glm::vec3(0.0f, 10.0f * scaling.y, 0.0f));
    check(from, point(unit(random) * 10.0f, unit(random) * 8.0f, 6.0f * unit(random) - 3.0f));
  }
  for (const std::string& why : failures) ADD_FAILURE() << GetParam().name << ": " << why;
  // The comparison means something only if both outcomes were met often.
  EXPECT_GT(kept, rays / 10) << GetParam().name;
  EXPECT_GT(dropped, rays / 10) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Scales, FieldRayNearerTest,
                         ::testing::Values(Scale{"Metre", {1.0f, 1.0f, 1.0f}}, Scale{"WideCells", {2.5f, 1.0f, 2.5f}},
                                           Scale{"TallAndNarrow", {0.5f, 3.0f, 0.75f}}),
                         [](const ::testing::TestParamInfo<Scale>& info) { return std::string(info.param.name); });

}  // namespace
