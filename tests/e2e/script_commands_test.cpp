/*
 * Tests the script language of the game at its two points of failure. Mistakes that can be seen in
 * the text alone, such as an unknown command, a bad number or a field that no object has, end with
 * 2 when the script is read. Mistakes that depend on the scenes or on the kind of object end with
 * 1 when the line is run. Most tests go through the fixture's run(), which saves the text as
 * s.txt, so the messages they expect begin their position with that name. The long script near the
 * end reads fields of several kinds of object and fails on its last line on purpose.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "support/run_process.h"
#include "support/scripts.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// In most tests script holds the text of a script, but in OnlyRegularFilesAreScripts it is a file
// name inside the temporary folder. The message is a piece of the output.
struct Case {
  const char* script;
  int exitCode;
  const char* message;
};

// Gives each test its own temporary folder, with one script file and one data folder in it. Calls
// within a test share both, so a later case starts on whatever data an earlier one left.
class ScriptCommandsTest : public ::testing::Test {
 protected:
  tumblo::test::ProcessResult run(const std::string& text, std::vector<std::string> extra = {}) {
    const std::string script = (dir_.path() / "s.txt").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game opens it. Opening it again for the next case truncates the old text.
    std::ofstream(script) << text;
    std::vector<std::string> argv = {tumbloBinary(), "--script", script, "--data-dir", data()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return runProcess(argv);
  }
  std::string data() const { return (dir_.path() / "data").string(); }
  TempDir dir_{"tumblo-e2e-commands"};
};

// Every number and name a line can carry is checked before the game starts.
TEST_F(ScriptCommandsTest, LinesThatCannotRunAreRefusedWhenRead) {
  const Case cases[] = {
      {"wait 1\nwait inf\n", 2, "s.txt:2: wait: 'inf' is not a duration between 0 and 86400 seconds"},
      {"wait 1e20\n", 2, "s.txt:1: wait: '1e20' is not a duration"},
      {"wait nan\n", 2, "s.txt:1: wait: 'nan' is not a duration"},
      {"wait -5\n", 2, "s.txt:1: wait: '-5' is not a duration"},
      {"wait 2s\n", 2, "s.txt:1: wait: '2s' is not a duration"},
      {"wait-until X 1e30\n", 2, "s.txt:1: wait-until: '1e30' is not a duration"},
      {"drive-route 1e30\n", 2, "s.txt:1: drive-route: '1e30' is not a duration"},
      {"drive-to Finish inf\n", 2, "s.txt:1: drive-to: 'inf' is not a duration"},
      {"slide MusicSlider nan\n", 2, "s.txt:1: slide: 'nan' is not a number"},
      {"hold gas\n", 2, "s.txt:1: wrong number of arguments for 'hold' (hold <control>[+<control>...] <seconds>)"},
      {"hold gas+nitro 2\n", 2, "s.txt:1: hold: no control 'nitro'"},
      {"tap gas+brake\n", 2, "s.txt:1: tap: no control 'gas+brake'"},
      {"expect Truck_Hauler.sped < 3\n", 2, "nearest to 'sped': 'speed'"},
      {"expect Truck_Hauler.speed =< 3\n", 2, "s.txt:1: expect: '=<' is not one of == != < <= > >="},
      {"expect Truck_Hauler.speed <\n", 2, "wrong number of arguments for 'expect'"},
      {"# a comment\n\njmp 3\n", 2, "s.txt:3: unknown command 'jmp'; nearest: 'tap'"},
      {"type PlayerName \x1b[31mred\nwait x\x07\n", 2, "s.txt:2: wait: 'x\\x07' is not a duration"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.script);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.out;
    EXPECT_NE(r.out.find(std::string("tumblo: ") + dir_.path().string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << "\n" << r.out;
    // The message must show the byte as the four characters \x07, because a raw one would act on
    // the terminal that prints it.
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << "a control byte was echoed: " << r.out;
  }
}

TEST_F(ScriptCommandsTest, OnlyRegularFilesAreScripts) {
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here. The
  // game therefore has to look at the kind of file instead of waiting on it.
  const std::string fifo = (dir_.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Case cases[] = {
      {"fifo", 2, "fifo: not a regular file"},
      {"", 2, ": not a regular file"},  // the folder itself
      {"missing.txt", 2, "missing.txt: cannot read the script"},
  };
  for (const Case& c : cases) {
    // Calls runProcess directly because run() would write a regular s.txt and pass that. Joining
    // an empty name leaves the path of the folder itself.
    const auto r = runProcess({tumbloBinary(), "--script", (dir_.path() / c.script).string(), "--data-dir", data()});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

// A name that is nowhere in the game's scenes fails at once, with the names
// the tester probably meant; a wait does not run out its timeout first.
TEST_F(ScriptCommandsTest, UnknownNamesFailAtOnceWithTheNearestNames) {
  // These lines are well formed, so they pass the reading stage and fail with 1 when they run.
  // Several cases start without a wait, while the game is still in Start, and are still offered
  // names such as Main_Menu_Panel, so the lookup covers scenes that are not loaded.
  const Case cases[] = {
      {"wait 2.1\npress Main_Menu_Buttons:settings\n", 1,
       "no such binding 'Main_Menu_Buttons:settings'; nearest: 'Settings:close', 'Settings:open'"},
      {"wait-until Nope 3000\n", 1, "no such object 'Nope'; nearest: 'No', 'Open', 'Pose'"},
      {"show Truck_Haulr\n", 1, "no such object 'Truck_Haulr'; nearest: 'Truck_Hauler'"},
      {"expect Truck_Haulr.speed > 1\n", 1, "no such object 'Truck_Haulr'; nearest: 'Truck_Hauler'"},
      {"expect-active Main_Menu_Panle\n", 1, "nearest: 'Main_Menu_Panel'"},
      {"drive-to Finsh 3000\n", 1, "no such object 'Finsh'"},
      // Known, but in a scene that is not loaded.
      {"show Truck_Hauler\n", 1, "'Truck_Hauler' is not in the loaded scenes (scene 'Start')"},
  };
  for (const Case& c : cases) {
    // Measures real time on a clock that cannot jump. The 20 second limit covers the start of the
    // process and is far below the 3000 given as a timeout in two of the cases.
    const auto begun = std::chrono::steady_clock::now();
    const auto r = run(c.script);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << "\n" << r.out;
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(20)) << c.script;
  }
}

TEST_F(ScriptCommandsTest, QuittingTheGameOnPurposeEndsTheScriptWell) {
  // The last line would fail if it ran, so exit code 0 shows that the yes button ended the run and
  // the rest of the script was dropped.
  const auto r = run(R"(wait 2.1
type PlayerName Ada
type PlayerAge 30
press ProfileAvatarSave
press LogoSave
press Main_Menu_Buttons:exit
press Main_Menu_Buttons:yes
expect-scene Never_Reached
)");
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

// show and expect read each kind of object: an input field, a label, a
// button, a slider, an audio source and the truck, reversing too.
TEST_F(ScriptCommandsTest, ShowAndExpectReadEachKindOfObject) {
  // The slider is set to 0.25, which binary floating point holds exactly, so the == checks on the
  // slider and on the music volume that follows it are sound. The truck part relies on its order:
  // the engine is started before gas is held, and the last brake hold is long enough to end in
  // reverse.
  const auto r = run(R"(wait 2.1
type PlayerName Ada
show PlayerName
expect PlayerName.input == Ada
expect PlayerName.active == true
show Title
expect Title.text == TUMBLO
type PlayerAge 30
press ProfileAvatarSave
press LogoSave
show Settings
expect Settings.interactable == true
press Settings:open
wait 0.5
slide MusicSlider 0.25
show MusicSlider
expect MusicSlider.value == 0.25
expect MusicSlider.value > 0.2
expect MusicSlider.value <= 0.25
show BG_Musics
expect BG_Musics.volume == 0.25
expect BG_Musics.clip == Main_Menu_Music
expect BG_Musics.clip != GP_Music
press Settings:close
press Main_Menu_Buttons:start
press SelectFun
press Main_Menu_Buttons:mode1
press LevelSelect:0
wait-until Drive_convas 90
expect Truck_Hauler.engine == false
press ControlCanvas:StartEngine
wait 1
expect Truck_Hauler.engine == true
hold gas 3
show Truck_Hauler
expect Truck_Hauler.speed > 5
expect Truck_Hauler.gear >= 1
expect Truck_Hauler.rpm > 1000
expect Truck_Hauler.velocity.z > 1
tap handbrake
hold brake+right 2
expect Truck_Hauler.speed < 5
expect Truck_Hauler.rotation.y > 1
hold brake 6
expect Truck_Hauler.speed < -3
expect Truck_Hauler.gear == -1
expect Truck_Hauler.speed > 100
)");
  // The final line asks for a speed above 100 just after the script found it below -3, so the run
  // has to end with 1.
  EXPECT_EQ(r.exitCode, 1) << r.out;
  // The truck's changing numbers are left out and only the field names are matched. The leading
  // space in " gear=" ties the match to the start of a field name.
  for (const char* line : {"PlayerName: active=true position=0,0,0 rotation=0,0,0 velocity=0,0,0 input=Ada",
                           "Title: active=false", "text=TUMBLO", "Settings: active=true", "interactable=true",
                           "MusicSlider: active=true", "value=0.25", "BG_Musics: active=true",
                           "volume=0.25 clip=Main_Menu_Music playing=true", "Truck_Hauler: active=true",
                           " gear=", " rpm=", " engine=true"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  // Only the last line fails, and says what it found.
  EXPECT_NE(r.out.find("s.txt:47: expect Truck_Hauler.speed > 100\n  found: speed="), std::string::npos) << r.out;
}

TEST_F(ScriptCommandsTest, ExpectOnTextRefusesOrderingAndNamesMissingFields) {
  // The operator < is valid and speed is a known field, so both scripts are accepted when read.
  // That text has no order, and that Title has no speed, comes out when the line meets the object,
  // hence exit code 1. The wait-until brings the game to the scene that holds Title.
  const Case cases[] = {
      {"wait-until ProfilePanel 30\nexpect Title.text < TUMBLO\n", 1, "'text' is text; only == and != compare it"},
      {"wait-until ProfilePanel 30\nexpect Title.speed > 1\n", 1, "'Title' has no field 'speed' (it has 'active', 'position'"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.script);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << "\n" << r.out;
  }
}

}  // namespace
