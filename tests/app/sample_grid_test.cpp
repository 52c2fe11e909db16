// The road follower's grid of line samples answers as walking the line
// does: checked against the walk on every shipped level's road, at points
// on, beside and far off it, for stretches of every length.
#include <gtest/gtest.h>

#include <random>

#include "app/sample_grid.h"
#include "road_walk_support.h"

namespace {

using road_walk::walked;

TEST(SampleGridTest, AnswersAsTheWalkOnEveryLevelsRoad) {
  const auto lines = road_walk::shippedRoadLines();
  ASSERT_FALSE(lines.empty()) << "the shipped content did not load";
  std::mt19937 rng(7);
  int nears = 0, fars = 0;
  for (const std::vector<glm::vec2>& line : lines) {
    ASSERT_GT(line.size(), 10u);
    const app::SampleGrid grid(line, 1.0f);
    std::uniform_int_distribution<std::size_t> pick(0, line.size() - 1);
    std::uniform_real_distribution<float> off(-3.0f, 3.0f), far(-200.0f, 200.0f);
    for (int n = 0; n < 4000; ++n) {
      // Mostly near the road, where the answers turn on the last centimetres; some far off it.
      glm::vec2 p = line[pick(rng)] + glm::vec2(off(rng), off(rng));
      if (n % 10 == 0) p += glm::vec2(far(rng), far(rng));
      std::size_t first = pick(rng), last = pick(rng);
      if (n % 3 == 0) std::swap(first, last);  // empty stretches too
      if (n % 7 == 0) last = line.size() + 5;  // and ones running past the end
      for (const float within : {0.25f, 1.0f, 2.9f, 12.0f}) {
        const bool expected = walked(line, p, within, first, last);
        ASSERT_EQ(grid.anyWithin(p, within, first, last), expected)
            << "at " << p.x << "," << p.y << " within " << within << " samples " << first << ".." << last;
        (expected ? nears : fars) += 1;
      }
    }
  }
  // Both answers were asked for often.
  EXPECT_GT(nears, 20000);
  EXPECT_GT(fars, 20000);
}

TEST(SampleGridTest, EdgesOfTheGrid) {
  const app::SampleGrid none({}, 1.0f);
  EXPECT_FALSE(none.anyWithin({0.0f, 0.0f}, 5.0f, 0, 10));
  const app::SampleGrid one({{3.0f, 4.0f}}, 1.0f);
  EXPECT_TRUE(one.anyWithin({3.5f, 4.0f}, 1.0f, 0, 0));
  EXPECT_FALSE(one.anyWithin({4.0f, 4.0f}, 1.0f, 0, 0));  // exactly the distance is not within it
  EXPECT_FALSE(one.anyWithin({3.5f, 4.0f}, 1.0f, 1, 3));  // the sample is outside the stretch
  EXPECT_TRUE(one.anyWithin({-400.0f, 4.0f}, 500.0f, 0, 0));  // far off the grid, looking farther
  EXPECT_FALSE(one.anyWithin({1e30f, -1e30f}, 1.0f, 0, 0));
  EXPECT_FALSE(one.anyWithin({3.0f, 4.0f}, 0.0f, 0, 0));  // not even the sample's own spot
  EXPECT_FALSE(one.anyWithin({3.0f, 4.0f}, -1.0f, 0, 0));
  // Right at the limit, the root decides as the walk's does.
  for (const float dx : {0.999999f, 1.0f, 1.0000001f, 0.9999995f}) {
    const glm::vec2 p(3.0f + dx, 4.0f);
    EXPECT_EQ(one.anyWithin(p, 1.0f, 0, 0), glm::distance(glm::vec2(3.0f, 4.0f), p) < 1.0f) << dx;
  }
  // A straight line kilometres long, all in one row of cells.
  std::vector<glm::vec2> row;
  for (int i = 0; i <= 20000; ++i) row.push_back({static_cast<float>(i), 0.0f});
  const app::SampleGrid grid(row, 1.0f);
  EXPECT_TRUE(grid.anyWithin({15000.2f, 0.9f}, 1.0f, 14990, 15010));
  EXPECT_FALSE(grid.anyWithin({15000.2f, 0.9f}, 1.0f, 0, 14990));
  EXPECT_FALSE(grid.anyWithin({15000.2f, 1.1f}, 1.0f, 0, 20000));
}

}  // namespace
