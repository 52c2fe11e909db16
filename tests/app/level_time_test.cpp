// Every shipped level, driven end to end by the autopilot: it finishes, and
// its time is 70-90% of the level's limit, so the clock bites a player who
// dawdles without being out of reach.
#include <gtest/gtest.h>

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
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTimeTest, ::testing::Range(0, 12));

}  // namespace
