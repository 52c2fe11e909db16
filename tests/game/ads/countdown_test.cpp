/*
 * Drives the count-down shown before a full-screen ad and checks its digits, its length in
 * unscaled time, the time scale around it and which ad comes at the end. Each test builds a
 * Runtime and an AdsRig, starts the rig and then steps the runtime. Settings go in through the
 * configure hooks, which are set before the rig is started. What the player would see is read from
 * the simulated SDK's screen.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/time.h"
#include "game/ads/ads_rig.h"

using engine::Runtime;
using engine::Time;
using game::AdmobManager;
using tumblo::test::AdsRig;
using tumblo::test::sdkOf;

namespace {

bool adUp(Runtime& rt) { return sdkOf(rt).onScreen().fullScreen.has_value(); }

// Facade and manager with every full-screen unit loaded.
void startLoaded(Runtime& rt, AdsRig& rig) {
  rig.start(rt);
  rt.stepSeconds(8.0);
  // ASSERT_TRUE returns from the enclosing function, so this helper has to return void.
  ASSERT_TRUE(AdmobManager::IsReady(rig.manager->_interstitialAd, 0));
  EXPECT_FALSE(rig.panel->activeSelf()) << "the panel starts hidden";
}

TEST(CountdownTest, CountsFiveSecondsOfRealTimeWithTheGameFrozen) {
  Runtime rt;
  AdsRig rig;
  startLoaded(rt, rig);
  rig.ads->ShowInterstitialAd_Loading_Admob();
  EXPECT_TRUE(rig.panel->activeSelf());
  EXPECT_TRUE(rig.panelBackground->activeSelf());
  const double begun = Time::unscaledTime();
  const double gameTime = Time::time();
  std::vector<std::string> shown;
  // The ten second limit ends the loop if no ad comes up. The text is sampled before each step and
  // kept only when it changes; the final "0" is written in the step that raises the ad, so it does
  // not reach the list.
  while (!adUp(rt) && Time::unscaledTime() - begun < 10.0) {
    if (shown.empty() || shown.back() != rig.display->text()) shown.push_back(rig.display->text());
    EXPECT_EQ(Time::timeScale(), rig.panel->activeSelf() ? 0.0f : 1.0f);
    rt.step();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_NEAR(Time::unscaledTime() - begun, 5.0, 0.05);
  EXPECT_NEAR(Time::time(), gameTime, 0.05) << "no game time passed while counting";
  EXPECT_EQ(rig.display->text(), "0");
  EXPECT_FALSE(rig.panel->activeSelf());
  EXPECT_TRUE(rig.panelBackground->activeSelf()) << "the backdrop keeps what the start gave it";
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(CountdownTest, ShowWhenLoadedEndsAtTheFirstSecond) {
  Runtime rt;
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) { ads._LoadingAdStuff.ShowWhenLoaded = true; };
  startLoaded(rt, rig);
  int rewards = 0;
  rig.ads->ShowRewardedInterstitial_Loading_Admob([&] { ++rewards; });
  // 0.95 s and then 0.1 s more bracket the first second: no ad yet at 0.95 s, an ad by 1.05 s,
  // with most of the count left.
  rt.stepSeconds(0.95);
  EXPECT_FALSE(adUp(rt));
  rt.stepSeconds(0.1);
  EXPECT_TRUE(adUp(rt));
  rt.stepSeconds(12.0);
  EXPECT_EQ(rewards, 1);
}

TEST(CountdownTest, ZeroSecondsShowsInTheSameFrame) {
  Runtime rt;
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) { ads._LoadingAdStuff._CountdownTime = 0; };
  startLoaded(rt, rig);
  rig.ads->ShowInterstitialAd_Loading_All();
  // No step lies between the call and this check, so the show has to happen inside the call
  // itself.
  EXPECT_TRUE(adUp(rt));
  EXPECT_FALSE(rig.panel->activeSelf());
}

TEST(CountdownTest, TimeScaleAfterTheCount) {
  struct Case {
    float before;
    bool pause;
    bool admob;
    float during;
    float after;
  };
  // Without pausing, the count sets the scale to 1 even when the game stood at 0. A scale of 0.5
  // ends as 1, not 0.5, and a scale of 0 stays 0 only with pausing on the Admob path.
  for (const Case& c : {Case{1, true, true, 0, 1}, Case{1, false, true, 1, 1}, Case{0, true, true, 0, 0},
                        Case{0, false, true, 1, 1}, Case{1, true, false, 0, 1}, Case{0, true, false, 0, 1},
                        Case{0.5f, true, true, 0, 1}, Case{0.5f, false, false, 1, 1}}) {
    Runtime rt;
    AdsRig rig;
    rig.configureFacade = [&](game::AdsController& ads) { ads._LoadingAdStuff.PauseTimeScale = c.pause; };
    startLoaded(rt, rig);
    Time::setTimeScale(c.before);
    if (c.admob) {
      rig.ads->ShowInterstitialAd_Loading_Admob();
    } else {
      rig.ads->ShowInterstitialAd_Loading_All();
    }
    EXPECT_EQ(Time::timeScale(), c.during);
    // The five seconds are real time, so the count runs out even where the scale is 0.
    rt.stepSeconds(5.1);
    EXPECT_EQ(Time::timeScale(), c.after) << c.before << " " << c.pause << " " << c.admob;
    EXPECT_TRUE(adUp(rt));
  }
}

TEST(CountdownTest, RewardedCountWithoutARewardedIdWaitsForTheRewardedInterstitial) {
  Runtime rt;
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) { ads.TestMode = false; };
  rig.configureManager = [](AdmobManager& m) { m._RewardedAdUnit = {{"  ", ""}}; };
  rig.start(rt);
  rt.stepSeconds(0.2);
  int rewards = 0, failures = 0;
  // The count begins 0.2 s after the start, which gives the rewarded interstitial the five seconds
  // of the count to arrive. The failed callback must stay unused, as the caller still gets an ad
  // and its reward.
  rig.ads->ShowRewardedAd_Loading_Admob([&] { ++rewards; }, [&] { ++failures; });
  rt.stepSeconds(5.1);
  ASSERT_TRUE(adUp(rt));
  EXPECT_EQ(sdkOf(rt).onScreen().fullScreen->format, adsdk::Format::RewardedInterstitial);
  rt.stepSeconds(12.0);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
}

}  // namespace
