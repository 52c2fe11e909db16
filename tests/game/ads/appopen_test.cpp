/*
 * Follows the app-open ad through its two ways onto the screen: once after loading in the start-up
 * scene, and later whenever the game returns to the foreground. The first app state notification
 * only arms the manager, so tests go to the background first and expect the show on the way back.
 * Frames are stepped after each change because notifications and ad events reach the game on its
 * own frames. An expired ad is dropped, while a refused show keeps the ad.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "game/ads/ads_rig.h"
#include "support/log_capture.h"

using engine::Runtime;
using game::AdmobManager;
using tumblo::test::AdsRig;
using tumblo::test::LogCapture;
using tumblo::test::sdkOf;
using tumblo::test::traced;

namespace {

// Checks the format as well, so a rewarded ad covering the screen does not count.
bool appOpenUp(Runtime& rt) {
  const auto screen = sdkOf(rt).onScreen();
  return screen.fullScreen && screen.fullScreen->format == adsdk::Format::AppOpen;
}

void backgroundAndBack(Runtime& rt) {
  rt.setPaused(true);
  rt.stepFrames(3);
  rt.setPaused(false);
  rt.stepFrames(3);
}

TEST(AppOpenTest, StartUpShowHappensOnlyInTheStartUpScene) {
  for (int scene : {0, 1}) {
    Runtime rt;
    AdsRig rig;
    rig.sceneIndex = scene;
    rig.start(rt);
    rt.stepSeconds(3.0);  // consent, initialisation, then the load
    EXPECT_EQ(appOpenUp(rt), scene == 0) << scene;
    // The start-up chance is used up in both scenes, even in scene 1 where nothing was shown.
    EXPECT_FALSE(rig.manager->CanShowAppOpenAtStartup);
    EXPECT_EQ(rig.backdrop->activeSelf(), scene == 0);
  }
}

TEST(AppOpenTest, FirstNotificationOnlyArmsAndLaterForegroundsShow) {
  Runtime rt;
  LogCapture log(rt);
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) { ads.DebugMode = true; };
  rig.start(rt);
  rt.stepSeconds(8.0);
  rt.setPaused(true);
  rt.stepFrames(3);
  EXPECT_TRUE(rig.manager->firstrun);
  EXPECT_TRUE(log.contains("App State changed to : Background"));
  rt.setPaused(false);
  rt.stepFrames(3);
  EXPECT_TRUE(appOpenUp(rt));
  EXPECT_TRUE(log.contains("Showing app open ad."));

  sdkOf(rt).userClosesFullScreenAd();
  rt.stepFrames(3);
  EXPECT_FALSE(rig.manager->isShowingAppopen);
  EXPECT_FALSE(rig.backdrop->activeSelf());
  rt.stepSeconds(2.0);
  backgroundAndBack(rt);
  EXPECT_TRUE(appOpenUp(rt)) << "closing loaded the next one";
}

TEST(AppOpenTest, AnAdHeldForMoreThanFourHoursIsDestroyedUnshown) {
  Runtime rt;
  LogCapture log(rt);
  auto now = AdmobManager::Clock::now();
  AdsRig rig;
  // Set before the start so that the ad's expiry time and the later check use the same clock. The
  // lambda reads the test's variable by reference, so changing it moves the clock.
  rig.configureManager = [&](AdmobManager& m) { m.LocalNow = [&] { return now; }; };
  rig.configureFacade = [](game::AdsController& ads) { ads.DebugMode = true; };
  rig.start(rt);
  rt.stepSeconds(8.0);
  ASSERT_TRUE(rig.manager->_appOpenAd);
  const int loads = traced(rt, "load appOpen");
  rt.setPaused(true);  // the first notification arms
  rt.stepFrames(3);
  // One second past the limit is enough, as the ad expires once the clock is later than its expiry
  // time. Runtime time does not jump, so no other wait is affected.
  now += AdmobManager::TIMEOUT + std::chrono::seconds(1);
  rt.setPaused(false);
  rt.stepFrames(3);
  EXPECT_FALSE(appOpenUp(rt));
  EXPECT_FALSE(rig.manager->_appOpenAd);
  EXPECT_TRUE(log.contains("DateTime.Now > _expireTime "));
  EXPECT_EQ(traced(rt, "load appOpen"), loads) << "an expired ad asks for no load";
}

TEST(AppOpenTest, RefusalsLeaveTheHeldAdAlone) {
  struct Case {
    const char* name;
    std::function<void(AdsRig&)> setup;
    const char* message;
  };
  // Each setup trips a different check, and the expected message tells which one refused, so a
  // refusal for another reason fails the case.
  const std::vector<Case> cases = {
      {"removed", [](AdsRig& r) { r.ads->RemoveAds(); }, "Ads Removed Through RemoveAds Function"},
      {"rewarded up", [](AdsRig& r) { r.manager->ShowRewardedAd(0, nullptr, nullptr); },
       "AnyFullScreenAdShowing == true"},
      {"switched off", [](AdsRig& r) { r.manager->CanShowAppOpen = false; }, "CanShowAppOpen =false"},
  };
  for (const Case& c : cases) {
    Runtime rt;
    LogCapture log(rt);
    AdsRig rig;
    rig.configureFacade = [](game::AdsController& ads) { ads.DebugMode = true; };
    rig.start(rt);
    rt.stepSeconds(8.0);
    // Runs after loading has finished: the app-open ad must already be held for the last check to
    // mean anything, and the rewarded case needs its own ad ready.
    c.setup(rig);
    rt.setPaused(true);  // the first notification arms
    rt.stepFrames(3);
    rt.setPaused(false);
    rt.stepFrames(3);
    // Under the rewarded ad the game has no frames: the notifications reach
    // it, still ahead of the ad's close, once the ad lets it run again.
    if (std::string(c.name) == "rewarded up") rt.stepSeconds(16.0);
    EXPECT_FALSE(appOpenUp(rt)) << c.name;
    EXPECT_FALSE(rig.manager->isShowingAppopen) << c.name;
    EXPECT_TRUE(log.contains(c.message)) << c.name;
    EXPECT_TRUE(rig.manager->_appOpenAd) << c.name << ": still loaded";
  }
}

}  // namespace
