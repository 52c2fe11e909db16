/*
 * The tests cover the components that run when the game starts: first-run preferences, the splash
 * screen and the frame rate settings. Preferences are opened in a temporary folder before the
 * component is added, so it reads and writes there. Device facts such as memory and platform go in
 * through the runtime's options, which therefore have to be set before the component wakes.
 */
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/store/prefs.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "game/startup/FPSSettings.h"
#include "game/startup/PlayerPrefIntlizer.h"
#include "game/startup/splash.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using engine::GameObject;
using engine::Prefs;
using engine::Runtime;

namespace {

// The refresh rate of 90 differs from the 60 used for low memory, so the tests can tell which of
// the two rates was picked.
engine::RuntimeOptions device(int memoryMb, engine::Platform platform, int refreshRate = 90) {
  engine::RuntimeOptions o;
  o.systemMemoryMb = memoryMb;
  o.platform = platform;
  o.refreshRate = refreshRate;
  return o;
}

// Runs the game twice on one folder. The first runtime is gone before the second opens the same
// files, so the value must come from disk.
TEST(PlayerPrefIntlizerTest, FirstRunOpensLevelZeroAndLaterRunsChangeNothing) {
  tumblo::test::TempDir dir;
  {
    Runtime rt;
    ASSERT_TRUE(rt.prefs().open(dir.path()));
    GameObject::create("Init").addComponent<game::PlayerPrefIntlizer>();
    rt.step();
    EXPECT_EQ(Prefs::getInt("Mode1"), 1);
    EXPECT_FALSE(rt.prefs().dirty()) << "the first-run value is flushed at once";
    // Any value other than 1 will do: if the second run wrote its first-run value again, 5 would
    // turn back into 1.
    Prefs::setInt("Mode1", 5);
    Prefs::save();
  }
  Runtime rt;
  ASSERT_TRUE(rt.prefs().open(dir.path()));
  GameObject::create("Init").addComponent<game::PlayerPrefIntlizer>();
  rt.step();
  EXPECT_EQ(Prefs::getInt("Mode1"), 5);
}

TEST(SplashTest, ResetsTheProfileStepAndOpensTheMenuAfterTwoSecondsOfGameTime) {
  tumblo::test::TempDir dir;
  Runtime rt;
  ASSERT_TRUE(rt.prefs().open(dir.path()));
  // Starts from 1 so that the reset to 0 can be seen.
  Prefs::setInt("Profilee", 1);
  rt.scenes().registerScene({"Start", 0, [](engine::Scene& s) {
                               s.createObject("Splash").addComponent<game::splash>();
                             }});
  rt.scenes().registerScene({"Main_Menu", 1, [](engine::Scene&) {}});
  rt.scenes().loadNow(0);
  rt.step();
  EXPECT_TRUE(game::splash::isfromsplash);
  EXPECT_EQ(Prefs::getInt("Profilee"), 0);
  EXPECT_FALSE(rt.prefs().dirty());

  rt.time().timeScale = 0.0;  // game time: a paused clock holds the splash
  // Three seconds is longer than the splash lasts, so a timer on unscaled time would have opened
  // the menu already.
  rt.stepSeconds(3.0);
  EXPECT_EQ(rt.scenes().activeScene().name(), "Start");
  rt.time().timeScale = 1.0;
  rt.stepSeconds(1.9);
  EXPECT_EQ(rt.scenes().activeScene().name(), "Start");
  // With the 1.9 s before it this makes 2.05 s of running game time, just past the two seconds.
  rt.stepSeconds(0.15);
  EXPECT_EQ(rt.scenes().activeScene().name(), "Main_Menu");
}

struct FrameCase {
  int memoryMb;
  engine::Platform platform;
  int expectedFps;
  int expectedVSync;  // 1 is the untouched default
};

TEST(FPSSettingsTest, FrameRateFollowsMemoryAndVSyncIsOffOnMobileOnly) {
  // 3000 and 3001 MB sit on either side of the limit: up to 3000 the target is 60, above it the
  // device's 90. The desktop rows show that memory counts there too, while the vertical sync count
  // keeps its default.
  const FrameCase cases[] = {
      {3000, engine::Platform::Android, 60, 0},
      {3001, engine::Platform::Android, 90, 0},
      {2048, engine::Platform::Desktop, 60, 1},
      {8192, engine::Platform::Desktop, 90, 1},
  };
  for (const FrameCase& c : cases) {
    Runtime rt(device(c.memoryMb, c.platform));
    tumblo::test::LogCapture log(rt);
    // No frame is stepped before the checks, so the settings must be applied while the component
    // is being added.
    auto& fps = GameObject::create("FPS").addComponent<game::FPSSettings>();
    EXPECT_FLOAT_EQ(fps.DeviceRam, static_cast<float>(c.memoryMb));
    EXPECT_EQ(engine::App::targetFrameRate(), c.expectedFps) << c.memoryMb;
    EXPECT_EQ(engine::Device::vSyncCount(), c.expectedVSync) << engine::toString(c.platform);
    EXPECT_EQ(engine::Device::sleepTimeout(), engine::Device::kNeverSleep);
    engine::Log::info("silenced");
    EXPECT_TRUE(log.lines.empty()) << "logging is off for the rest of the process";
  }
}

TEST(FPSSettingsTest, ASecondInstanceRemovesItsOwnObjectAndTheFirstStays) {
  Runtime rt;
  auto& first = GameObject::create("FPS1").addComponent<game::FPSSettings>();
  // Held as a Ref, which tests false once the object is destroyed; a plain reference could not be
  // checked after that.
  engine::Ref<GameObject> second = GameObject::create("FPS2");
  second->addComponent<game::FPSSettings>();
  // The first instance must keep its place at once, even before the step that removes the second
  // object.
  EXPECT_EQ(game::FPSSettings::instance.get(), &first);
  rt.step();
  EXPECT_FALSE(second);
  EXPECT_EQ(game::FPSSettings::instance.get(), &first);
  // The first object has moved to the kept scene, so it is no longer part of the active one.
  EXPECT_EQ(&first.gameObject().scene(), &rt.scenes().keptScene());
}

}  // namespace
