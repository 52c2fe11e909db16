/*
 * Checks services that hang off the engine's Runtime, with a new one built in each test: resetting
 * process-wide values, filtering addresses to open, the log's off switch, tasks posted from other
 * threads, and saving preferences on lifecycle changes.
 */
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/process_reset.h"
#include "engine/runtime.h"
#include "support/log_capture.h"

namespace {

int gClassWide = 0;
// The reset value 7 differs from the initializer 0, so reading 7 proves that the callback ran.
engine::ProcessResetEntry gReset([] { gClassWide = 7; });

TEST(ProcessResetTest, EveryNewRuntimeStartsFromTheInitialValues) {
  {
    // The inner scope ends the first runtime before the second is built, and the 42 left behind
    // must not survive into it.
    engine::Runtime rt;
    EXPECT_EQ(gClassWide, 7);
    gClassWide = 42;
  }
  engine::Runtime rt;
  EXPECT_EQ(gClassWide, 7);
}

TEST(AppTest, OpenUrlAcceptsOnlyWebMailAndStoreLinks) {
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
  std::vector<std::string> opened;
  // Replaces the real opener, so the test records addresses and launches nothing.
  rt.app().urlOpener = [&](const std::string& url) { opened.push_back(url); };
  engine::App::openUrl("https://example.org/game");
  engine::App::openUrl("market://details?id=x");
  engine::App::openUrl("file:///etc/passwd");
  engine::App::openUrl("--help");
  // The scheme is an accepted one; the line break alone gets this address refused.
  engine::App::openUrl("https://a.org/\nrm -rf");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/game", "market://details?id=x"}));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(log.contains("refusing to open address 'https://a.org/\\x0Arm -rf'")) << "escaped, one line";
}

TEST(LogTest, OffSwitchSilencesGameLinesButNotRuntimeReports) {
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
  engine::Log::info("before");
  engine::Log::setEnabled(false);
  engine::Log::info("hidden");
  engine::Log::error("hidden too");
  engine::Log::report(engine::LogLevel::Error, "store problem");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1].text, "store problem");
  // The switch is still off here, so the third line gets through by this override alone.
  rt.log().setIgnoreOffSwitch(true);
  engine::Log::info("development build");
  EXPECT_EQ(log.lines.size(), 3u);
}

TEST(TaskQueueTest, TasksPostedFromAnotherThreadRunOnTheMainThreadBetweenFrames) {
  engine::Runtime rt;
  int ran = 0;
  // Joining first means the task is already queued when ran is checked, so the 0 shows that
  // posting does not run it.
  std::thread([&] { rt.tasks().post([&] { ++ran; }); }).join();
  EXPECT_EQ(ran, 0);
  rt.step();
  EXPECT_EQ(ran, 1);
}

}  // namespace

#include "engine/store/pref_store.h"
#include "support/temp_dir.h"

namespace {

TEST(AppLifecycleSaveTest, LosingFocusGoingToTheBackgroundAndShuttingDownSaveTheStore) {
  tumblo::test::TempDir dir;
  engine::Runtime rt;
  ASSERT_TRUE(rt.prefs().open(dir.path()));
  // Each stage writes a new value first, so the store has something unsaved and a false dirty()
  // must come from the event just sent. Focus and pause are undone in between to keep the three
  // triggers apart.
  rt.prefs().setInt("Points", 1);
  rt.setFocus(false);
  EXPECT_FALSE(rt.prefs().dirty());
  rt.setFocus(true);
  rt.prefs().setInt("Points", 2);
  rt.setPaused(true);
  EXPECT_FALSE(rt.prefs().dirty());
  rt.setPaused(false);
  rt.prefs().setInt("Points", 3);
  rt.shutdown();
  EXPECT_FALSE(rt.prefs().dirty());
}

}  // namespace
