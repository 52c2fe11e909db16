// The volumes a player sets reach the sound on every later launch, in the
// menu and in a level, before the settings are ever opened again.
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_process.h"
#include "support/scripts.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

// The checks live in the script, so the exit code carries the verdict. The relaunch step starts
// the second launch within the same script, and the volumes are checked there once before the
// settings panel opens and again after it, then in the level.
TEST(SoundScriptTest, StoredVolumesReachTheMenuAndTheLevelOnTheNextLaunch) {
  TempDir dir("tumblo-e2e-sound");
  const std::string script = (dir.path() / "sound.txt").string();
  // The unnamed stream closes at the end of this statement, so the script is complete on disk
  // before the program reads it. The values 0.25 and 0 differ from each other and from the stored
  // default of 1: swapped sliders or a fallback to the default would fail an expect line.
  std::ofstream(script) << R"(# first launch: the defaults are stored as the menu starts
wait 2.1
expect-pref FirstPlay -1
expect-pref Background_Pref 1
expect-pref Sound_Effect_Pref 1
expect BG_Musics.volume == 1
expect Other_Musics.volume == 1
press ProfileAvatarSave
press LogoSave
press Settings:open
slide MusicSlider 0.25
slide FXSlider 0
press Settings:close
expect BG_Musics.volume == 0.25
expect Other_Musics.volume == 0
relaunch
# the next launch: quiet from the menu's first frame (an app-open ad may
# cover the splash first)
wait-until ProfilePanel 30
expect-scene Main_Menu
expect BG_Musics.volume == 0.25
expect Other_Musics.volume == 0
press ProfileAvatarSave
press LogoSave
press Settings:open
expect MusicSlider.value == 0.25
expect FXSlider.value == 0
expect BG_Musics.volume == 0.25
expect Other_Musics.volume == 0
press Settings:close
press Main_Menu_Buttons:start
press SelectFun
press Main_Menu_Buttons:mode1
press LevelSelect:0
wait-until Drive_convas 90
expect BG_Musics.volume == 0.25
expect Other_Musics.volume == 0
expect HornSource.volume == 0
expect Instructions.volume == 0
hold gas 2
expect EngineSound.volume == 0
quit
)";
  const auto r = runProcess({tumbloBinary(), "--script", script, "--data-dir",
                             (dir.path() / "data").string()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

}  // namespace
