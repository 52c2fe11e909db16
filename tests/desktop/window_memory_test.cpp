// Drawn off screen, the window's memory stays flat: each frame is handed to
// the driver and let go, so a long run holds what a short one does.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>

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
  // Both runs reach the menu with its showcase first, then draw 60 or 600
  // frames more there (a second at 60 frames a second is 60 frames).
  const auto run = [&dir](int seconds) {
    const auto script = dir.path() / ("menu" + std::to_string(seconds) + ".txt");
    std::ofstream(script) << "wait 3\nwait " << seconds << "\n";
    return runProcess({tumblo::test::tumbloBinary(), "--window", "--width", "640", "--height", "360",
                       "--screenshot", (dir.path() / "shot.png").string(), "--frames", "1", "--script",
                       script.string(), "--data-dir", (dir.path() / "data").string(), "--no-sound"});
  };
  const auto shortRun = run(1);
  ASSERT_EQ(shortRun.exitCode, 0) << shortRun.out;
  const long afterSixty = childrenPeakKb();
  ASSERT_GT(afterSixty, 0);
  const auto longRun = run(10);
  ASSERT_EQ(longRun.exitCode, 0) << longRun.out;
  // The counter keeps the larger of the two runs' peaks.
  const long afterSixHundred = childrenPeakKb();
  EXPECT_LE(afterSixHundred, afterSixty + afterSixty / 5)
      << "60 frames: " << afterSixty << " KB, 600 frames: " << afterSixHundred << " KB";
}

}  // namespace
