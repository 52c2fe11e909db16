/*
 * Drives levels through the real game binary with scripts made of a shared opening,
 * kIntoLevelZero, and the commands of the test at hand. The opening must leave the game in a
 * level, because the next lines use its pause button, engine and pedals at once. Values that
 * depend on the shipped content, such as points and a time limit, are loaded here and written into
 * the script, so the tests follow changes to that content. Exit code 0 says that the expect lines
 * held, and two of the tests also search the trace.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "scenes/content/content.h"
#include "support/run_process.h"
#include "support/scripts.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// Pause and resume, a fatal obstacle, Restart, running out of time, Home,
// and a Mode 2 level opened by a rewarded ad and driven to the finish.
const char* kScript = R"(# pause and resume
press Paused_Fun
expect-active Pause_Panel
wait 1
press GP_Buttons_Fun:Resume
expect-inactive Pause_Panel
# a fatal obstacle
drive-to Failed 60
wait-until Failed_Panel 5
expect-event LEVEL_FAILED_FUNCTION_CALLED
press GP_Buttons_Fun:Restart

wait-until Drive_convas 90
# out of time: the truck never moves
wait-until Failed_Panel 120
press GP_Buttons_Fun:Home
wait-until Main_Menu_Panel 10
expect-scene Main_Menu
# a Mode 2 level behind a rewarded lock
press Main_Menu_Buttons:start
press SelectFun
press Main_Menu_Buttons:mode2
expect-pref RewardLvl8 (absent)
wait 6
press RewardAdShowLlvs:8
wait 20
expect-pref RewardLvl8 1
press LevelSelect:8
wait-until Drive_convas 90
drive-route
wait-until Complete_Panel 15
expect-event LEVEL_COMPLETE_FUNCTION_CALLED
expect-pref Points POINTS8
quit)";

TEST(PlayScriptTest, PauseCrashRestartTimeOutHomeAndARewardedModeTwoLevel) {
  const auto content = scenes::loadContent(scenes::defaultContentFile());
  // An ASSERT, because content is dereferenced just below and must not be empty.
  ASSERT_TRUE(content.content);
  std::string text = std::string(tumblo::test::kIntoLevelZero) + kScript;
  // kScript cannot hold the points of level 8 as a literal, so its 7-character placeholder is
  // replaced before the script is written. The search is case-sensitive and passes over the name
  // Points in front of it. The index is zero-based like the one in LevelSelect:8, and at() throws
  // if the content has fewer than nine levels.
  const auto at = text.find("POINTS8");
  text.replace(at, 7, std::to_string(content.content->gameplay.levels.at(8).points));

  TempDir dir("tumblo-e2e-play");
  const std::string script = (dir.path() / "play.txt").string();
  std::ofstream(script) << text;
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string(), "--trace"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const char* line : {"panel        Pause_Panel shown", "panel        Failed_Panel shown",
                           "press        GP_Buttons_Fun:Restart", "scene        Main_Menu",
                           "store        set RewardLvl8=1", "panel        Complete_Panel shown"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

}  // namespace

namespace {

// The countdown ends at the finish: a player who lingers on the complete
// panel past the level's time limit keeps the completed level.
TEST(PlayScriptTest, ACompletedLevelStaysCompletePastItsTimeLimit) {
  const auto content = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(content.content);
  // The wait starts once the complete panel is up and is itself longer than the limit, so the
  // limit passes however fast the drive was. A limit of 90 gives "wait 100.000000".
  const double limit = content.content->gameplay.levels.at(0).timeLimit;
  const std::string text = std::string(tumblo::test::kIntoLevelZero) +
                           "drive-route\nwait-until Complete_Panel 15\nwait " +
                           std::to_string(limit + 10.0) +
                           "\nexpect-active Complete_Panel\nexpect-inactive Failed_Panel\nquit\n";
  TempDir dir("tumblo-e2e-linger");
  const std::string script = (dir.path() / "linger.txt").string();
  std::ofstream(script) << text;
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string(), "--trace"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // The script's expect-inactive looks at one moment. Searching the output also catches a failure
  // that was raised and then hidden again.
  EXPECT_EQ(r.out.find("LEVEL_FAILED_FUNCTION_CALLED"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Failed_Panel shown"), std::string::npos);
}

}  // namespace

namespace {

// A player backs the truck up: forward, the back pedal brakes to a stop,
// held on it picks reverse and backs up; the forward pedal brings it back.
TEST(PlayScriptTest, ThePlayerDrivesBrakesBacksUpAndDrivesOnWithThePedalsAlone) {
  // Speed is signed: above 0 is forward, below 0 is backward, and gear -1 is reverse. The first
  // brake hold of 1.5 seconds slows the truck, and the next one of 4 seconds must have it moving
  // backward by its end. The bounds are loose because they test the direction of travel and not
  // the exact handling.
  const std::string text = std::string(tumblo::test::kIntoLevelZero) +
                           "press ControlCanvas:StartEngine\nwait 1.5\n"
                           "hold gas 3\nexpect Truck_Hauler.speed > 5\nexpect Truck_Hauler.gear >= 0\n"
                           "hold brake 1.5\nhold brake 4\nexpect Truck_Hauler.speed < -3\n"
                           "expect Truck_Hauler.gear == -1\n"
                           "hold gas 4\nexpect Truck_Hauler.speed > 3\nquit\n";
  TempDir dir("tumblo-e2e-reverse");
  const std::string script = (dir.path() / "reverse.txt").string();
  std::ofstream(script) << text;
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

}  // namespace
