#include <gtest/gtest.h>

#include <fstream>

#include "desktop/desktop_support.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Every save fails (past a file-size limit, as on a full disk): the window
// tells the player once, with the game's alert dialog, although the menu
// goes on saving (and failing) after it is closed.
TEST(SaveAlertTest, AFailingSaveIsToldOnceWithTheAlertDialog) {
  SKIP_WITHOUT_GL();
  TempDir dir("tumblo-desktop");
  const std::string script = (dir.path() / "s.txt").string();
  std::ofstream(script) << "wait-until AlertPanel 30\nexpect-active Ok\n"
                           "press ProfileAvatarSave\nwait 0.3\npress MenuProfileDataShow\n"
                           "wait 1\nquit\n";
  const auto r = runProcess({tumbloBinary(), "--window", "--width", "640", "--height", "360",
                             "--script", script, "--trace", "--data-dir",
                             (dir.path() / "data").string()},
                            0);
  EXPECT_EQ(r.exitCode, 1) << "a run that could not save fails\n" << r.out;
  EXPECT_EQ(count(r.out, "alert        progress not saved"), 1u) << r.out;
  EXPECT_EQ(r.out.find("wait-until AlertPanel"), std::string::npos) << "the dialog was up\n" << r.out;
  EXPECT_NE(r.out.find("tumblo: not on disk: "), std::string::npos) << r.out;
}

}  // namespace
