// Every shipped level, driven end to end by the autopilot: it finishes, and
// its time is 70-90% of the level's limit, so the clock bites a player who
// dawdles without being out of reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/level_drive.h"
#include "scenes/content/content.h"

namespace {

class LevelTimeTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelTimeTest, TheAutopilotUsesSeventyToNinetyPercentOfTheLimit) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content) << loaded.errors.front();
  const int level = GetParam();
  const app::LevelDrive drive = app::driveLevel(*loaded.content, level);
  ASSERT_TRUE(drive.completed) << "level " << level + 1 << " stuck at " << drive.stuckAt << " after "
                               << drive.seconds << " s";
  EXPECT_FALSE(drive.failed);
  const double share = drive.seconds / drive.limit;
  EXPECT_GE(share, 0.70) << "level " << level + 1 << ": " << drive.seconds << " s of " << drive.limit;
  EXPECT_LE(share, 0.90) << "level " << level + 1 << ": " << drive.seconds << " s of " << drive.limit;
  // The route was recorded as it was driven: it leaves the start and ends at the finish.
  ASSERT_GT(drive.path.size(), 10u);
  const auto& finish = loaded.content->gameplay.levels[static_cast<std::size_t>(level)].finish.at;
  EXPECT_LT(glm::distance(drive.path.back().at, glm::vec2(finish.x, finish.z)), 15.0f);
  // The speeds recorded are the truck's in km/h: over the drive they add up
  // to the ground it covered, and the map's scale never runs past the
  // fastest truck.
  double covered = 0.0, integrated = 0.0;
  for (std::size_t i = 1; i < drive.path.size(); ++i) {
    const auto& a = drive.path[i - 1];
    const auto& b = drive.path[i];
    const double step = glm::distance(a.at, b.at);
    if (step > 15.0) continue;  // the coupling moves the truck in one go
    covered += step;
    integrated += 0.5 * (std::abs(a.speed) + std::abs(b.speed)) / 3.6 * (b.time - a.time);
  }
  EXPECT_NEAR(integrated / covered, 1.0, 0.1) << "level " << level + 1 << ": " << covered << " m covered";
  float fastest = 0.0f;
  for (const auto& truck : loaded.content->gameplay.trucks) fastest = std::max(fastest, truck.topSpeed);
  EXPECT_LE(drive.topSpeed(), fastest) << "level " << level + 1;
  EXPECT_GT(drive.topSpeed(), 10.0f) << "level " << level + 1;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTimeTest, ::testing::Range(0, 12));

}  // namespace
