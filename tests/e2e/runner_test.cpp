/*
 * Checks how the game process starts, stops and reports, using small scripts and content files
 * written to a temporary folder. The exit codes follow one scheme: 0 for a script that ran
 * through, 1 for a failed expectation or a reached time bound, and 2 for input that is refused.
 * The last test needs two games alive at once, so it forks the first one itself and uses
 * runProcess for the second.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;
using tumblo::test::writeFile;

namespace {

TEST(RunnerTest, StartUpReachesTheMenuAndARelaunchKeepsProgress) {
  TempDir dir("tumblo-e2e");
  // Mode1 is expected on both sides of the relaunch, which shows that the value outlives the
  // restart while the scene goes back to Start.
  const std::string script = writeFile(dir, "s.txt", R"(# launch, menu, relaunch
expect-scene Start
wait 2.1
expect-scene Main_Menu
expect-pref Mode1 1
expect-pref Profilee 0
relaunch
expect-scene Start
expect-pref Mode1 1
quit
)");
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string(), "--trace"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("scene        Main_Menu"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("relaunch"), std::string::npos) << r.out;
}

TEST(RunnerTest, AFailedExpectationNamesTheLineAndWhatWasFound) {
  TempDir dir("tumblo-e2e");
  // At 0.5 seconds the game is still in Start, so the second line is sure to fail.
  const std::string script = writeFile(dir, "s.txt", "wait 0.5\nexpect-scene Main_Menu\n");
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 1);
  // The newline in the pattern requires the found value to stand directly below the failed
  // command.
  EXPECT_NE(r.out.find("s.txt:2: expect-scene Main_Menu\n  found: scene 'Start'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("found: scene 'Start'"), std::string::npos) << r.out;
}

TEST(RunnerTest, BadInputExitsWithTwoAndOneClearLine) {
  TempDir dir("tumblo-e2e");
  const std::string data = (dir.path() / "data").string();
  const std::string badScript = writeFile(dir, "bad.txt", "wait 1\njump 3\n");
  auto r = runProcess({tumbloBinary(), "--script", badScript, "--data-dir", data});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("bad.txt:2: unknown command 'jump'"), std::string::npos) << r.out;

  // This is valid JSON with an empty flags object, so the refusal comes from the check of required
  // keys and names the path of the missing one.
  const std::string badContent = writeFile(dir, "game.json", R"({"version": 1, "flags": {}})");
  r = runProcess({tumbloBinary(), "--content", badContent, "--data-dir", data});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("game.json: flags.testMode: missing"), std::string::npos) << r.out;

  r = runProcess({tumbloBinary(), "--platform", "ios"});
  EXPECT_EQ(r.exitCode, 2);
}

TEST(RunnerTest, TheGameTimeBoundIsAFailure) {
  TempDir dir("tumblo-e2e");
  const auto r = runProcess({tumbloBinary(), "--max-game-seconds", "1", "--data-dir",
                             (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("bound of 1.0 game seconds"), std::string::npos) << r.out;
}

}  // namespace

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace {

TEST(RunnerTest, ASecondGameOnTheSameDataFolderIsRefusedWithItsName) {
  TempDir dir("tumblo-e2e");
  const std::string data = (dir.path() / "data").string();
  const std::string binary = tumbloBinary();
  // The child turns into the game through execl with no shell between, so the pid returned here is
  // the game's own and the signal below reaches it.
  const pid_t first = fork();
  if (first == 0) {
    execl(binary.c_str(), binary.c_str(), "--realtime", "--max-game-seconds", "30", "--quiet",
          "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. Without it the child would carry on as a second copy of the
    // test program, and _exit also skips the exit handlers and buffers inherited from the parent.
    _exit(127);
  }
  // The first game holds the folder once its store is open.
  for (int i = 0; i < 100 && !std::filesystem::exists(dir.path() / "data" / "prefs.json"); ++i) {
    // 100 polls of 50 ms bound the wait at about 5 seconds if the file never appears.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const auto second = runProcess({binary, "--data-dir", data, "--headless"});
  // The signal comes after the second game has ended, so the first is not stopped while the second
  // is trying the folder. waitpid then reaps the child and makes sure it is gone before dir leaves
  // scope.
  kill(first, SIGTERM);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_NE(second.exitCode, 0);
  EXPECT_NE(second.out.find(data), std::string::npos) << second.out;
}

}  // namespace
