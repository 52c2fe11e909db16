// The road follower skips the test of points its straight runs say are
// near the road: every such point, on every shipped level's road and on
// segments cut across, along and off it, is near a sample of the stretch
// asked about when walked one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "app/straight_runs.h"
#include "road_walk_support.h"

namespace {

using road_walk::walked;

TEST(StraightRunsTest, PointsItVouchesForAreNearOnEveryLevelsRoad) {
  const auto lines = road_walk::shippedRoadLines();
  ASSERT_FALSE(lines.empty()) << "the shipped content did not load";
  std::mt19937 rng(11);
  long vouched = 0, near = 0;
  for (const std::vector<glm::vec2>& line : lines) {
    ASSERT_GT(line.size(), 10u);
    for (const float within : {1.0f, 0.6f, 2.5f}) {
      const app::StraightRuns runs(line, within);
      EXPECT_GT(runs.runCount(), 0u);
      std::uniform_int_distribution<std::size_t> pick(0, line.size() - 1), ahead(1, 80), behind(0, 10);
      std::uniform_real_distribution<float> off(-2.0f * within, 2.0f * within);
      std::vector<app::StraightRuns::Ks> ks;
      for (int n = 0; n < 1500; ++n) {
        const std::size_t at = pick(rng), end = std::min(line.size() - 1, at + ahead(rng));
        // From beside the road (as the truck is) to a sample ahead; some ending off it.
        const glm::vec2 from = line[at] + glm::vec2(off(rng), off(rng));
        const glm::vec2 to = line[end] + (n % 4 == 0 ? glm::vec2(off(rng), off(rng)) : glm::vec2(0.0f));
        const std::size_t first = at > behind(rng) ? at - behind(rng) : 0;
        const std::size_t last = n % 5 == 0 ? (first + end) / 2 : end;  // stretches ending short too
        const int count = std::max(1, static_cast<int>(std::ceil(glm::distance(from, to) / 1.5f)));
        runs.surelyNear(from, to, count, first, last, ks);
        int after = 0;
        for (const app::StraightRuns::Ks& k : ks) {
          ASSERT_GE(k.first, std::max(after, 1));
          ASSERT_LE(k.first, k.last);
          ASSERT_LT(k.last, count);
          after = k.last + 2;  // in order, apart
          for (int i = k.first; i <= k.last; ++i) {
            const glm::vec2 p = glm::mix(from, to, static_cast<float>(i) / count);
            ASSERT_TRUE(walked(line, p, within, first, last))
                << "point " << i << " of " << count << " at " << p.x << "," << p.y << " samples " << first << ".."
                << last;
            ++vouched;
          }
        }
        for (int i = 1; i < count; ++i) near += walked(line, glm::mix(from, to, static_cast<float>(i) / count), within, first, last);
      }
    }
  }
  // It vouches for most of the points that are near: the straight legs.
  EXPECT_GT(vouched, near / 2);
}

TEST(StraightRunsTest, EdgeCases) {
  std::vector<glm::vec2> row;
  for (int i = 0; i <= 100; ++i) row.push_back({static_cast<float>(i), 0.0f});
  const app::StraightRuns runs(row, 1.0f);
  ASSERT_EQ(runs.runCount(), 1u);
  std::vector<app::StraightRuns::Ks> ks;
  // Along the row, every point between.
  runs.surelyNear({10.0f, 0.5f}, {50.0f, 0.0f}, 20, 0, 100, ks);
  ASSERT_EQ(ks.size(), 1u);
  EXPECT_EQ(ks[0].first, 1);
  EXPECT_EQ(ks[0].last, 19);
  // Too far off it (0.9 m is near a sample only where one stands close by).
  runs.surelyNear({10.0f, 0.9f}, {50.0f, 0.9f}, 20, 0, 100, ks);
  EXPECT_TRUE(ks.empty());
  // Only beside the samples asked about.
  runs.surelyNear({10.0f, 0.0f}, {50.0f, 0.0f}, 40, 0, 30, ks);
  ASSERT_EQ(ks.size(), 1u);
  EXPECT_LT(ks[0].last, 20);
  runs.surelyNear({10.0f, 0.0f}, {50.0f, 0.0f}, 40, 60, 100, ks);
  EXPECT_TRUE(ks.empty());
  runs.surelyNear({10.0f, 0.0f}, {50.0f, 0.0f}, 40, 30, 20, ks);
  EXPECT_TRUE(ks.empty());
  // Nothing between, and nothing that is not a number.
  runs.surelyNear({10.0f, 0.0f}, {50.0f, 0.0f}, 1, 0, 100, ks);
  EXPECT_TRUE(ks.empty());
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const glm::vec2 bad : {glm::vec2(nan, 0.0f), glm::vec2(0.0f, inf), glm::vec2(-inf, nan)}) {
    runs.surelyNear(bad, {50.0f, 0.0f}, 20, 0, 100, ks);
    EXPECT_TRUE(ks.empty());
    runs.surelyNear({10.0f, 0.0f}, bad, 20, 0, 100, ks);
    EXPECT_TRUE(ks.empty());
  }
  // A bend is no run; samples further apart than the distance asked about make none.
  std::vector<glm::vec2> bend, sparse;
  for (int i = 0; i <= 40; ++i) bend.push_back(8.0f * glm::vec2(std::cos(i * 0.1f), std::sin(i * 0.1f)));
  for (int i = 0; i <= 40; ++i) sparse.push_back({2.0f * static_cast<float>(i), 0.0f});
  EXPECT_EQ(app::StraightRuns(bend, 1.0f).runCount(), 0u);
  EXPECT_EQ(app::StraightRuns(sparse, 1.0f).runCount(), 0u);
  EXPECT_EQ(app::StraightRuns({}, 1.0f).runCount(), 0u);
  EXPECT_EQ(app::StraightRuns(row, 0.0f).runCount(), 0u);
}

}  // namespace
