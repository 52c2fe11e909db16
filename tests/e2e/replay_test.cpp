/*
 * Records the inputs of one run of the game, plays them back in another and compares the two
 * traces byte for byte. The recorded run gets the data folder "first" and the replay gets
 * "second", because a record that began on an empty folder is refused on a used one. Both kinds of
 * input source are covered, a script and autoplay, and the exit code must come back as well. The
 * last test covers records that are refused before playing, with 2, and one that parts from its
 * run while playing, with 1.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/run_process.h"
#include "support/scripts.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// Reads in binary so that the comparison is of exact bytes. A file that cannot be opened gives an
// empty string, and two of those would be equal, so the tests also check that the first trace has
// content.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// GoogleTest builds a new fixture for each test, so names such as "first" and "inputs.rec" never
// meet files from another test.
class ReplayTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (dir_.path() / name).string(); }
  TempDir dir_{"tumblo-e2e-replay"};
};

// A level driven from the keyboard controls, the app sent to the
// background and a relaunch: played back, the trace is the same byte for byte.
TEST_F(ReplayTest, ARecordedKeyboardDriveReplaysToTheSameTrace) {
  std::ofstream(path("drive.txt")) << tumblo::test::kIntoLevelZero << R"(press ControlCanvas:StartEngine
wait 1
hold gas 3
hold gas+left 2
tap handbrake
hold brake 4
background
wait 2
foreground
hold gas+right 2
relaunch
wait 3
)";
  auto r = runProcess({tumbloBinary(), "--script", path("drive.txt"), "--data-dir", path("first"), "--record",
                       path("inputs.rec"), "--trace-file", path("first.trace")});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::string record = readFile(path("inputs.rec"));
  // The pieces start at the space after the number that opens a record line, as in "5 jump"
  // further down, so the test does not depend on when an input came.
  for (const char* line : {" hold gas+left\n", " hold -\n", " focus 0\n", " relaunch\n",
                           " press ControlCanvas:StartEngine\n", " end 0\n"}) {
    EXPECT_NE(record.find(line), std::string::npos) << line << record.substr(0, 2000);
  }
  r = runProcess({tumbloBinary(), "--replay", path("inputs.rec"), "--data-dir", path("second"), "--trace-file",
                  path("second.trace")});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::string first = readFile(path("first.trace")), second = readFile(path("second.trace"));
  // Two nearly empty traces would match too, so the first must have more than 50 lines.
  EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 50);
  EXPECT_NE(first.find("app          background"), std::string::npos);
  EXPECT_EQ(first, second);
}

// Autoplay's own inputs (presses, names typed, the autopilot's frames) and
// its exit code come back in the replay.
TEST_F(ReplayTest, AnAutoplayReplaysToTheSameTraceAndExitCode) {
  auto r = runProcess({tumbloBinary(), "--levels", "2", "--seed", "11", "--max-game-seconds", "110", "--data-dir",
                       path("first"), "--record", path("inputs.rec"), "--trace-file", path("first.trace")});
  // The exit code has to be 1 here, otherwise the check after the replay would not show that a
  // failing code is carried over.
  ASSERT_EQ(r.exitCode, 1) << "the bound stops the second level: " << r.out;
  r = runProcess({tumbloBinary(), "--replay", path("inputs.rec"), "--data-dir", path("second"), "--trace-file",
                  path("second.trace")});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(readFile(path("first.trace")).find("level        0 complete"), std::string::npos);
  EXPECT_EQ(readFile(path("first.trace")), readFile(path("second.trace")));
}

TEST_F(ReplayTest, ARecordThatCannotBePlayedIsRefusedOrSaysWhereItParted) {
  // The recorded run ends with quit and fills the folder "first", which the first replay below
  // needs in its used state.
  std::ofstream(path("s.txt")) << "wait 2.1\ntype PlayerName Ada\ntype PlayerAge 30\npress ProfileAvatarSave\npress LogoSave\n"
                                  "press Settings:open\nslide MusicSlider 0.4\nquit\n";
  auto r = runProcess({tumbloBinary(), "--script", path("s.txt"), "--data-dir", path("first"), "--record",
                       path("inputs.rec")});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The data folder is no longer empty, as the recorded run's was.
  r = runProcess({tumbloBinary(), "--replay", path("inputs.rec"), "--data-dir", path("first")});
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("began on an empty data folder"), std::string::npos) << r.out;

  std::string record = readFile(path("inputs.rec"));
  EXPECT_NE(record.find(" slide MusicSlider 0.4\n"), std::string::npos) << record;
  const auto at = record.find("type PlayerName Ada");
  ASSERT_NE(at, std::string::npos) << record;
  // 19 is the length of "type PlayerName Ada". The new line is still a well-formed input, so the
  // record loads, and the fault appears only when the press finds nothing to act on. That is why
  // the exit code is 1 and not 2.
  record.replace(at, 19, "press Nothing:here");
  std::ofstream(path("edited.rec")) << record;
  r = runProcess({tumbloBinary(), "--replay", path("edited.rec"), "--data-dir", path("second")});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("the replay parted from the record at frame"), std::string::npos) << r.out;

  std::ofstream(path("bad.rec")) << "# tumblo inputs 1\n5 jump\n";
  r = runProcess({tumbloBinary(), "--replay", path("bad.rec"), "--data-dir", path("third")});
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("bad.rec:2: unknown input 'jump'"), std::string::npos) << r.out;

  // A replay and a script would both supply the inputs, so giving the two together is refused.
  r = runProcess({tumbloBinary(), "--replay", path("inputs.rec"), "--script", path("s.txt")});
  EXPECT_EQ(r.exitCode, 2) << r.out;
}

}  // namespace
