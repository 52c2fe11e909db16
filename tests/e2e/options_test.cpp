/*
 * Starts the game with different command lines and judges it from outside, by exit code, printed
 * text and the files it leaves. Options that cannot act must end with 2 before the data folder is
 * created, and --help must end with 0. Runs that do play end with 0 when their levels are finished
 * and with 1 when the game time bound stops them. The last two tests also read the lines that
 * --trace prints.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// The args follow the program name and --data-dir, and message is a piece of the output rather
// than the whole line.
struct Case {
  std::vector<std::string> args;
  const char* message;
};

// An option that cannot act is refused with one line and exit 2, before
// anything runs: nothing is written, nothing is silently ignored.
TEST(OptionsTest, OptionsThatCannotActAreRefused) {
  TempDir dir("tumblo-e2e-options");
  const std::string shot = (dir.path() / "x.png").string();
  // The largest seed is 2^64 - 1, so twenty nines overflow it. 1e3 is refused although its value
  // is whole, because a seed is taken in plain digits.
  const Case cases[] = {
      {{"--headless", "--screenshot", shot, "--frames", "5"}, "--screenshot needs the window; drop --headless"},
      {{"--frames", "5"}, "--frames only counts frames for --screenshot"},
      {{"--headless", "--tap", "Main_Menu_Buttons:start@1"}, "--tap needs the window"},
      {{"--tap", "Main_Menu_Buttons:start@inf"}, "--tap wants NAME@SECONDS"},
      {{"--seed", "-1"}, "--seed wants a whole number from 0 to 18446744073709551615, got '-1'"},
      {{"--seed", "99999999999999999999"}, "got '99999999999999999999'"},
      {{"--seed", "1e3"}, "got '1e3'"},
      {{"--max-game-seconds", "nan"}, "--max-game-seconds wants a number of seconds above 0 and up to 1e7, got 'nan'"},
      {{"--max-game-seconds", "inf"}, "got 'inf'"},
      {{"--max-game-seconds", "0"}, "got '0'"},
      {{"--list", "Garage"}, "--list: no scene 'Garage'"},
  };
  for (const Case& c : cases) {
    // The cases share one data path that is never created here, so a single check after the loop
    // covers them all.
    std::vector<std::string> argv = {tumbloBinary(), "--data-dir", (dir.path() / "data").string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = runProcess(argv);
    EXPECT_EQ(r.exitCode, 2) << c.args[0] << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args[0] << "\n" << r.out;
    // Exactly one newline means that no second message or start-up text came with the refusal.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(shot));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
}

TEST(OptionsTest, HelpListsExitCodesEnvironmentAndScriptCommands) {
  const auto r = runProcess({tumbloBinary(), "--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* text : {"Exit codes:", "  2  bad arguments", "TUMBLO_DATA_DIR", "SDL_VIDEODRIVER",
                           "Script commands", "hold <control>", "expect <object>.<field> <op> <value>",
                           "tumblo --list scenes"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

// The bound applies to autoplay whether or not --autoplay is spelled out.
TEST(OptionsTest, TheGameTimeBoundKeepsAutoplayOn) {
  TempDir dir("tumblo-e2e-options");
  const auto r = runProcess({tumbloBinary(), "--max-game-seconds", "20", "--trace", "--data-dir",
                             (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  // Neither --autoplay nor a script is given, so a LogoSave press in the trace can come only from
  // autoplay.
  EXPECT_NE(r.out.find("press        LogoSave"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("passed the bound of 20.0 game seconds"), std::string::npos) << r.out;
}

// Trace lines come in the order of their game time, and the ad network's
// own clock is printed only where it parts from it.
TEST(OptionsTest, TheTraceIsInTimeOrderOnOneClock) {
  TempDir dir("tumblo-e2e-options");
  const auto r = runProcess({tumbloBinary(), "--levels", "2", "--seed", "3", "--trace", "--data-dir",
                             (dir.path() / "data").string()});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::istringstream lines(r.out);
  // Matches lines that start with a time of three decimals followed by a lower-case word, so "
  // 12.345 press" yields 12.345. Other output is skipped by the loop.
  const std::regex stamp("^ *([0-9]+\\.[0-9]{3}) [a-z]");
  double previous = 0.0;
  int timed = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, stamp)) continue;
    const double t = std::stod(m[1].str());
    // Equal times are allowed, since several events can fall at the same moment.
    EXPECT_GE(t, previous) << line;
    previous = t;
    ++timed;
    EXPECT_EQ(line.find("[ads"), std::string::npos) << line;
  }
  // Without this count the test would pass on an empty trace or one whose format the pattern no
  // longer matches.
  EXPECT_GT(timed, 100);
}

}  // namespace
