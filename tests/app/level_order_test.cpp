// The shape of each level orders it: barriers and walls stand so that the
// only way to the finish passes the trailer point and then the checkpoints.
// The autopilot driving straight at the finish from the start, skipping
// everything else, must fail or never get there.
#include <gtest/gtest.h>

#include "app/level_drive.h"
#include "scenes/content/content.h"

namespace {

// The levels whose shape is built to order them; the table grows as levels
// are redesigned.
constexpr int kOrderedLevels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

class LevelOrderTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelOrderTest, DrivingStraightAtTheFinishDoesNotCompleteTheLevel) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content) << loaded.errors.front();
  const int level = GetParam();
  const app::LevelDrive drive = app::driveLevel(*loaded.content, level, app::DriveStyle::Straight);
  EXPECT_FALSE(drive.completed) << "level " << level + 1 << ": the finish was reached in " << drive.seconds
                                << " s without the trailer or a checkpoint";
  // The drive really went: it left the start, so a level that failed to
  // load or a pilot that never moved cannot pass for a blocked road.
  ASSERT_GT(drive.path.size(), 2u) << "level " << level + 1 << ": " << drive.stuckAt;
  EXPECT_GT(glm::distance(drive.path.front().at, drive.path.back().at), 5.0f) << "level " << level + 1;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelOrderTest, ::testing::ValuesIn(kOrderedLevels));

}  // namespace
