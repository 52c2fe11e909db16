/*
 * Plays the game binary in child processes without a player and judges each run by its exit code
 * and the text it printed. Every test starts from a fresh temporary data folder, so no progress
 * leaks between tests; only the relaunch check runs twice on one folder, because what the first
 * run stored is what the second must find.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "scenes/content/content.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// Adds up what levels 0 to 7 award, read from the default content so that retuned points need no
// change here. The at() call throws if the content holds fewer than eight levels.
int contentPointsOfMode1() {
  const auto loaded = scenes::loadContent(scenes::defaultContentFile());
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += loaded.content->gameplay.levels.at(i).points;
  return sum;
}

TEST(AutoplayTest, AllModeOneLevelsOnAFreshFolderAndARelaunchKeepsTheProgress) {
  TempDir dir("tumblo-e2e-auto");
  const std::string data = (dir.path() / "data").string();
  const auto r = runProcess({tumbloBinary(), "--headless", "--autoplay", "--levels", "8", "--seed",
                             "3", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  int spent = 0;
  // Purchases come out of the same points the levels award, so each price, the pattern's one
  // capture group, is summed. With awards of 4000 and purchases of 500 and 700, the store must
  // show 2800.
  const std::regex bought("bought \\S+ for (\\d+)");
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), bought), end; it != end; ++it) {
    spent += std::stoi((*it)[1]);
  }
  const int points = contentPointsOfMode1() - spent;
  EXPECT_NE(r.out.find("level 7: complete"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("store: Mode1=8 Points=" + std::to_string(points)), std::string::npos)
      << r.out;

  const std::string script = (dir.path() / "again.txt").string();
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the game is started to read it.
  std::ofstream(script) << "wait-until ProfilePanel 30\nexpect-pref Mode1 8\n"
                        << "expect-pref Points " << points << "\nquit\n";
  const auto again = runProcess({tumbloBinary(), "--script", script, "--data-dir", data});
  EXPECT_EQ(again.exitCode, 0) << again.out;
}

TEST(AutoplayTest, TheSameSeedGivesTheSameTraceTwice) {
  std::string traces[2];
  for (std::string& trace : traces) {
    // Made anew on each pass, so the second run cannot resume from the first one's progress. The
    // whole output is compared, so a printed folder path would also break the match.
    TempDir dir("tumblo-e2e-auto");
    const auto r = runProcess({tumbloBinary(), "--headless", "--autoplay", "--levels", "2",
                               "--seed", "11", "--trace", "--data-dir",
                               (dir.path() / "data").string()});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    trace = r.out;
  }
  // Two empty outputs would be equal as well; the size check rules that out.
  EXPECT_GT(traces[0].size(), 1000u);
  EXPECT_EQ(traces[0], traces[1]);
}

TEST(AutoplayTest, PassingTheGameTimeBoundFails) {
  TempDir dir("tumblo-e2e-auto");
  const auto r = runProcess({tumbloBinary(), "--headless", "--autoplay", "--max-game-seconds",
                             "30", "--data-dir", (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("bound of 30.0 game seconds"), std::string::npos) << r.out;
}

// A failed autoplay prints its summary, unless told to be quiet: then the
// exit code and the error line on stderr say it all.
TEST(AutoplayTest, AFailedAutoplayUnderQuietPrintsNoSummary) {
  for (const bool quiet : {false, true}) {
    TempDir dir("tumblo-e2e-auto");
    std::vector<std::string> argv{tumbloBinary(), "--headless", "--max-game-seconds", "20", "--data-dir",
                                  (dir.path() / "data").string()};
    if (quiet) argv.push_back("--quiet");
    const auto r = runProcess(argv);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("bound of 20.0 game seconds"), std::string::npos) << r.out;
    // Checks both directions: the summary must be missing when quiet is true and present when it
    // is false.
    EXPECT_EQ(r.out.find("autoplay summary") == std::string::npos, quiet) << "quiet " << quiet << ": " << r.out;
    if (quiet) {
      EXPECT_EQ(r.out.find("stopped:"), std::string::npos) << r.out;
    }
  }
}

// Seeds whose app-open ad covered the menu as it loaded, with the game paused
// under it: autoplay waits for the ad to go before reading the panels (a
// 200-seed soak found them skipping the profile and failing at the garage).
TEST(AutoplayTest, AnAppOpenAdOverTheLoadingMenuIsWaitedOut) {
  for (const char* seed : {"76", "89", "165"}) {
    TempDir dir("tumblo-e2e-auto");
    const auto r = runProcess({tumbloBinary(), "--levels", "1", "--seed", seed, "--trace", "--data-dir",
                               (dir.path() / "data").string()});
    EXPECT_EQ(r.exitCode, 0) << seed << "\n" << r.out;
    EXPECT_NE(r.out.find("level        0 complete"), std::string::npos) << seed;
  }
}

}  // namespace
