// The shape of each level orders it: guard rails along every road, and a
// trailer point whose trigger leaves a truck no room to pass it between the
// rails, stand so that the only way to the finish passes the trailer point
// and then the checkpoints in order. A drive that heads straight for a later place,
// meaning to leave one out, never completes the level without it.
#include <gtest/gtest.h>

#include <string>

#include "app/level_drive.h"
#include "scenes/content/content.h"

namespace {

struct Shortcut {
  app::DriveStyle style;
  const char* name;
  int side = 0;  // a SkipTrailer drive's side of the road: 0 left, 1 right
};

// The checkpoint whose leaving out saves the most road: the most tempting
// one to skip, measured on the level's own places.
int mostTemptingSkip(const scenes::LevelContent& level) {
  const auto place = [&](int i) {
    const glm::vec3 p = i < 0 ? level.trailerPoint.at
                        : i >= static_cast<int>(level.checkpoints.size()) ? level.finish.at
                                                                           : level.checkpoints[static_cast<std::size_t>(i)];
    return glm::vec2(p.x, p.z);
  };
  int best = 0;
  float saved = -1.0f;
  for (int k = 0; k < static_cast<int>(level.checkpoints.size()); ++k) {
    const float s = glm::distance(place(k - 1), place(k)) + glm::distance(place(k), place(k + 1)) -
                    glm::distance(place(k - 1), place(k + 1));
    if (s > saved) {
      saved = s;
      best = k;
    }
  }
  return best;
}

class LevelOrderTest : public ::testing::TestWithParam<std::tuple<int, Shortcut>> {};

TEST_P(LevelOrderTest, LeavingOutAPlaceOnTheWayDoesNotCompleteTheLevel) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content) << loaded.errors.front();
  const auto& [level, shortcut] = GetParam();
  const scenes::LevelContent& data = loaded.content->gameplay.levels[static_cast<std::size_t>(level)];
  const bool pastTrailer = shortcut.style == app::DriveStyle::SkipTrailer;
  const int skipped = pastTrailer ? shortcut.side : mostTemptingSkip(data);
  const app::LevelDrive drive = app::driveLevel(*loaded.content, level, shortcut.style, 0.0, skipped);
  const std::string what = "level " + std::to_string(level + 1) + ", " + shortcut.name +
                           (shortcut.style == app::DriveStyle::SkipCheckpoint ? " " + std::to_string(skipped + 1) : "");
  // Whatever the drive did, the finish was not crossed with a checkpoint
  // (or the trailer) left behind. Heading straight for a later place, the
  // truck may be turned by the rails back through the place it meant to
  // leave out: then it did pass it, and the level may complete.
  const bool leftOut = drive.checkpointsPassed < static_cast<int>(data.checkpoints.size()) ||
                       (shortcut.style != app::DriveStyle::Straight && !drive.coupled);
  EXPECT_FALSE(drive.completed && leftOut)
      << what << ": the finish was reached in " << drive.seconds << " s with " << drive.checkpointsPassed << " of "
      << data.checkpoints.size() << " checkpoints passed" << (drive.coupled ? "" : " and no trailer");
  // Straight at the finish from the start the truck never gets there.
  if (shortcut.style == app::DriveStyle::Straight) {
    EXPECT_FALSE(drive.completed) << what;
  }
  // The drive really went, so a level that failed to load or a pilot that
  // never moved cannot pass for a blocked road: it left the start, or it
  // coupled the trailer before trying its shortcut.
  ASSERT_GT(drive.path.size(), 2u) << what << ": " << drive.stuckAt;
  if (shortcut.style == app::DriveStyle::Straight || pastTrailer) {
    EXPECT_GT(glm::distance(drive.path.front().at, drive.path.back().at), 5.0f) << what;
  } else {
    EXPECT_TRUE(drive.coupled) << what << ": stuck at " << drive.stuckAt;
  }
  if (shortcut.style == app::DriveStyle::SkipCheckpoint) {
    EXPECT_GE(drive.checkpointsPassed, skipped) << what << ": the road before the skip was not driven";
  }
}

const Shortcut kShortcuts[] = {
    {app::DriveStyle::Straight, "straight from the start to the finish"},
    {app::DriveStyle::TrailerThenFinish, "straight from the trailer point to the finish"},
    {app::DriveStyle::SkipCheckpoint, "straight past checkpoint"},
    {app::DriveStyle::SkipTrailer, "past the trailer point on its left", 0},
    {app::DriveStyle::SkipTrailer, "past the trailer point on its right", 1},
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, Shortcut>>& info) {
  static const char* names[] = {"Route", "StartToFinish", "TrailerToFinish", "SkipCheckpoint", "PastTrailer"};
  const Shortcut& shortcut = std::get<1>(info.param);
  return "Level" + std::to_string(std::get<0>(info.param) + 1) + "_" + names[static_cast<int>(shortcut.style)] +
         (shortcut.style == app::DriveStyle::SkipTrailer ? (shortcut.side == 0 ? "Left" : "Right") : "");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelOrderTest,
                         ::testing::Combine(::testing::Range(0, 12), ::testing::ValuesIn(kShortcuts)), caseName);

}  // namespace
