// Drawn off screen, the window's memory stays flat: each frame is handed to
// the driver and let go, so a long run holds what a short one does.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "desktop/desktop_support.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

using tumblo::test::runProcess;
using tumblo::test::TempDir;

// The largest peak resident size of the children waited for so far, in KB.
long childrenPeakKb() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

TEST(WindowMemoryTest, PeakAfterSixHundredFramesIsWithinAFifthOfThatAfterSixty) {
  SKIP_WITHOUT_GL();
  tumblo::test::useOffscreenDrivers();
  TempDir dir("tumblo-memory");
  const auto run = [&dir](int frames) {
    return runProcess({tumblo::test::tumbloBinary(), "--window", "--width", "640", "--height", "360",
                       "--screenshot", (dir.path() / "shot.png").string(), "--frames", std::to_string(frames),
                       "--data-dir", (dir.path() / "data").string(), "--no-sound"});
  };
  const auto shortRun = run(60);
  ASSERT_EQ(shortRun.exitCode, 0) << shortRun.out;
  const long afterSixty = childrenPeakKb();
  ASSERT_GT(afterSixty, 0);
  const auto longRun = run(600);
  ASSERT_EQ(longRun.exitCode, 0) << longRun.out;
  // The counter keeps the larger of the two runs' peaks.
  const long afterSixHundred = childrenPeakKb();
  EXPECT_LE(afterSixHundred, afterSixty + afterSixty / 5)
      << "60 frames: " << afterSixty << " KB, 600 frames: " << afterSixHundred << " KB";
}

}  // namespace
