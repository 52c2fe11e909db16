/*
 * Plays scripts of menu presses and typed text through the real game binary, so the checks run
 * inside the game. An expect line that does not hold makes the process exit with 1, so exit code 0
 * vouches for the whole script. Each test writes its script into its own temporary folder and
 * keeps the game's data in a subfolder of it. Saving is tested by starting again on that same
 * data, either with a second process or with the script's relaunch command.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// The 2.1 second wait comes first because the game opens in the scene Start and reaches Main_Menu
// later. Truck_RangerIsUnlock is checked before and after BuyFun, so a refused purchase that still
// unlocked the truck would fail here.
TEST(MenuScriptTest, ProfileGarageAndLevelChoiceReachTheLevelScene) {
  TempDir dir("tumblo-e2e-menu");
  const std::string script = (dir.path() / "menu.txt").string();
  std::ofstream(script) << R"(# first launch: profile, garage, level 1
wait 2.1
expect-scene Main_Menu
expect-active ProfilePanel
expect-inactive Main_Menu_Panel
type PlayerName Ada
type PlayerAge 33
press ProfileAvatarSave
expect-active CompanyLogoPanel
press LogoSave
expect-active Main_Menu_Panel
expect-pref PlayerName Ada
expect-pref Profilee 1
press Main_Menu_Buttons:start
expect-active Vehicle_Selection_Panel
expect-pref Truck_HaulerIsUnlock 1
expect-pref Truck_RangerIsUnlock 0
press Vehicle_Selection:1
press BuyFun
expect-active Not_Enough_Cashh_Panel
expect-pref Truck_RangerIsUnlock 0
press Not_Enough_Cashh_Panel:close
press Vehicle_Selection:-1
press SelectFun
expect-active Mode_Selection_Panel
press Main_Menu_Buttons:mode1
press LevelSelect:0
expect-active Loading_Panel
wait 3
expect-scene Game_Play
quit
)";
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string(), "--trace"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(MenuScriptTest, ExitYesEndsTheRunAndTheStoreIsSavedOnTheWayOut) {
  TempDir dir("tumblo-e2e-menu");
  const std::string data = (dir.path() / "data").string();
  const std::string script = (dir.path() / "exit.txt").string();
  // The rewarded locks write "RewardLvl0" without flushing; only the
  // runtime's save at exit keeps it.
  std::ofstream(script) << R"(wait 2.1
press ProfileAvatarSave
press LogoSave
press Main_Menu_Buttons:start
press SelectFun
press Main_Menu_Buttons:mode2
press BackFun:Mode2lvlselectionback
press BackFun:Modeselectionback
press BackFun:Vehicleselectionback
press Main_Menu_Buttons:exit
expect-active Exit_Panel
press Main_Menu_Buttons:no
expect-active Main_Menu_Panel
press Main_Menu_Buttons:exit
press Main_Menu_Buttons:yes
)";
  // This process has to end before the check below starts, since the value is expected to reach
  // the file on the way out.
  auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir", data});
  // The player quit on purpose: the script ends well there.
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const std::string check = (dir.path() / "check.txt").string();
  // The second script presses nothing that could set RewardLvl0, so a 1 can come only from what
  // the first process left on disk.
  std::ofstream(check) << "expect-pref RewardLvl0 1\nquit\n";
  r = runProcess({tumbloBinary(), "--script", check, "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

}  // namespace

namespace {

// A name as long as the field allows comes back into the field on the next
// launch and is saved again letter for letter.
TEST(MenuScriptTest, ANameAtTheFieldsLimitSurvivesSavingAcrossLaunches) {
  TempDir dir("tumblo-e2e-name");
  const std::string script = (dir.path() / "name.txt").string();
  // The name is 20 characters with a space in it, so type and expect-pref must both take the rest
  // of the line as the value. After each relaunch nothing is typed: ProfileAvatarSave stores what
  // the field was filled with, so a name cut short on loading would show up in the next
  // expect-pref.
  std::ofstream(script) << R"(wait 2.1
type PlayerName Bartholomew Quinnsey
press ProfileAvatarSave
expect-pref PlayerName Bartholomew Quinnsey
relaunch
wait-until ProfilePanel 30
expect-active ProfilePanel
press ProfileAvatarSave
expect-pref PlayerName Bartholomew Quinnsey
relaunch
wait-until ProfilePanel 30
press ProfileAvatarSave
press LogoSave
expect-pref PlayerName Bartholomew Quinnsey
quit
)";
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

}  // namespace
