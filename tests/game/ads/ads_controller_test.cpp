/*
 * Calls the ad facade as game code would and checks the outcome against the SDK's trace, what is
 * on screen and the captured log. Requests pass from the facade to the manager, and the stored
 * removal flag stops banners and interstitials on the way while rewarded formats still get
 * through. Tests that need loaded ads let the preload settle first; those about an empty slot act
 * half a second after the start, before the preload. Trace counts are cumulative, so some checks
 * compare with a number taken earlier.
 */
#include <gtest/gtest.h>

#include "game/ads/ads_rig.h"
#include "engine/store/prefs.h"
#include "engine/runtime.h"
#include "support/log_capture.h"

using engine::Prefs;
using engine::Runtime;
using tumblo::test::AdsRig;
using tumblo::test::LogCapture;
using tumblo::test::sdkOf;
using tumblo::test::traced;

namespace {

// Compared with whole log lines for equality, not as a fragment, so it must match the complete
// message.
constexpr const char* kGate = "Ads Removed Through RemoveAds Function";

// Past the doubled test-mode preload: every full-screen unit holds a ready ad.
void settle(Runtime& rt) { rt.stepSeconds(8.0); }

void debugOn(game::AdsController& ads) { ads.DebugMode = true; }

TEST(AdsFacadeTest, WithoutAFacadeNothingReachesTheAdService) {
  Runtime rt;
  // The static handle has to be empty in a fresh runtime, even when an earlier test in the same
  // process had a facade.
  EXPECT_FALSE(game::AdsController::Instance);
  rt.stepSeconds(2.0);
  EXPECT_EQ(traced(rt, "load"), 0);
}

TEST(AdsFacadeTest, DebugModeGatesEveryDiagnosticLine) {
  for (bool debug : {false, true}) {
    Runtime rt;
    LogCapture log(rt);
    AdsRig rig;
    rig.configureFacade = [debug](game::AdsController& ads) { ads.DebugMode = debug; };
    rig.start(rt);
    settle(rt);
    rig.ads->ShowInterstitialAd_Max();
    EXPECT_EQ(log.count(engine::LogLevel::Info) > 0, debug) << "debug " << debug;
    EXPECT_EQ(log.contains("Google Mobile Ads initialization complete."), debug);
    EXPECT_EQ(log.contains("Max SDK is removed from project, Please Add"), debug);
    rig.manager->JsonDataUpdate();
    // Exactly one error also shows that the start and the Max request before it logged none.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1) << "the error line ignores the switch";
  }
}

TEST(AdsFacadeTest, StoredRemovalDecidesTheGateAtStartUp) {
  struct Case {
    std::optional<int> stored;
    bool removed;
    int afterwards;
  };
  // Only a stored 1 means removed. A missing key is written as 0 during the start, while another
  // value such as 2 counts as not removed and is left as it was.
  for (const Case& c : {Case{std::nullopt, false, 0}, Case{0, false, 0}, Case{1, true, 1}, Case{2, false, 2}}) {
    Runtime rt;
    if (c.stored) Prefs::setInt("AdsRemoved", *c.stored);
    AdsRig rig;
    rig.start(rt);
    EXPECT_EQ(rig.ads->_adsRemoved, c.removed) << c.stored.value_or(-1);
    EXPECT_TRUE(Prefs::hasKey("AdsRemoved"));
    EXPECT_EQ(Prefs::getInt("AdsRemoved", -1), c.afterwards);
  }
}

TEST(AdsFacadeTest, RemovedAdsRefuseBannersAndInterstitialsButStillReward) {
  Runtime rt;
  LogCapture log(rt);
  AdsRig rig;
  rig.configureFacade = debugOn;
  rig.start(rt);
  settle(rt);
  rig.ads->ShowBannerAd_Admob(1);
  rt.stepSeconds(2.0);
  ASSERT_EQ(sdkOf(rt).onScreen().banners.size(), 1u);

  rig.ads->RemoveAds();
  EXPECT_EQ(Prefs::getInt("AdsRemoved"), 1);
  EXPECT_TRUE(sdkOf(rt).onScreen().banners.empty()) << "removal hides banners at once";

  // Cleared so that the count below covers just the next three calls.
  log.lines.clear();
  rig.ads->ShowBannerAd_Admob(0);
  rig.ads->ShowInterstitialAd_Admob();
  rig.ads->ShowInterstitialAd_All();
  rt.stepSeconds(2.0);
  // One line for each refused call: 3 in total. The call that goes through the priority list is
  // refused once as well, not once more per network.
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](auto& l) { return l.text == kGate; }), 3);
  EXPECT_TRUE(sdkOf(rt).onScreen().banners.empty());
  EXPECT_FALSE(sdkOf(rt).onScreen().fullScreen);

  int rewards = 0;
  rig.ads->ShowRewardedInterstitialAd_Admob([&] { ++rewards; });
  rt.stepSeconds(1.0);
  ASSERT_TRUE(sdkOf(rt).onScreen().fullScreen);
  rt.stepSeconds(16.0);
  EXPECT_EQ(rewards, 1);

  rig.ads->ShowRewardedAd_Admob([&] { ++rewards; });
  rt.stepSeconds(16.0);  // a full watch
  EXPECT_EQ(rewards, 2);
}

TEST(AdsFacadeTest, RewardedRequestWithNothingReadyLoadsForTheNextTap) {
  Runtime rt;
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) { ads.TestMode = false; };
  rig.start(rt);
  // The preload sends its first request a full second after initialisation, so at this point the
  // slot is surely empty.
  rt.stepSeconds(0.5);  // before any preload went out
  ASSERT_FALSE(game::AdmobManager::IsLoaded(rig.manager->_rewardedInterstitialAd, 0));

  int rewards = 0, failures = 0;
  rig.ads->ShowRewardedInterstitialAd_Admob([&] { ++rewards; }, [&] { ++failures; });
  EXPECT_EQ(failures, 1) << "the failed action runs at once";
  EXPECT_EQ(traced(rt, "load rewardedInterstitial rewarded-inter-0"), 1);
  rt.stepSeconds(2.0);
  // The ad that has arrived is not shown on its own, and the first request's reward action is not
  // kept: the second tap below brings the total to 1, not 2.
  EXPECT_EQ(rewards, 0);
  ASSERT_TRUE(game::AdmobManager::IsReady(rig.manager->_rewardedInterstitialAd, 0));

  rig.ads->ShowRewardedInterstitialAd_Admob([&] { ++rewards; });
  rt.stepSeconds(16.0);  // a full watch
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 1);
}

TEST(AdsFacadeTest, RewardedFallsBackToAReadyRewardedInterstitial) {
  Runtime rt;
  // Forced twice because test mode preloads each unit twice; with a single no-fill the second
  // request would fill the slot and there would be nothing to fall back from.
  sdkOf(rt).forceNextLoad(AdsRig::kRewarded, adsdk::LoadOutcome::NoFill);
  sdkOf(rt).forceNextLoad(AdsRig::kRewarded, adsdk::LoadOutcome::NoFill);
  AdsRig rig;
  rig.start(rt);
  settle(rt);
  ASSERT_FALSE(game::AdmobManager::IsLoaded(rig.manager->_rewardedAd, 0));
  // The preload has already put requests for this unit into the trace, so the retry is measured as
  // one more than this. The space after "rewarded" keeps rewardedInterstitial lines out of the
  // count.
  const int rewardedLoads = traced(rt, "load rewarded " + std::string(AdsRig::kRewarded));

  int rewards = 0;
  rig.ads->ShowRewardedAd_Admob([&] { ++rewards; });
  EXPECT_EQ(traced(rt, "load rewarded " + std::string(AdsRig::kRewarded)), rewardedLoads + 1);
  ASSERT_TRUE(sdkOf(rt).onScreen().fullScreen);
  EXPECT_EQ(sdkOf(rt).onScreen().fullScreen->format, adsdk::Format::RewardedInterstitial);
  rt.stepSeconds(16.0);  // a full watch
  EXPECT_EQ(rewards, 1);
}

TEST(AdsFacadeTest, EmptyRewardedListRunsNeitherAction) {
  Runtime rt;
  LogCapture log(rt);
  AdsRig rig;
  rig.configureManager = [](game::AdmobManager& m) { m._RewardedAdUnit.clear(); };
  rig.configureFacade = debugOn;
  rig.start(rt);
  settle(rt);
  // Proves that a fallback ad was there to be used: an empty rewarded list ends the request before
  // the fallback, whereas a unit that merely failed to load goes on to it.
  ASSERT_TRUE(game::AdmobManager::IsReady(rig.manager->_rewardedInterstitialAd, 0));
  int calls = 0;
  rig.ads->ShowRewardedAd_Admob([&] { ++calls; }, [&] { ++calls; });
  rt.stepSeconds(16.0);  // a full watch
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.contains("_RewardedAdUnit is Null"));
}

TEST(AdsFacadeTest, InterstitialFirstLoadsThenShowsAndBringsTheBannersBack) {
  Runtime rt;
  AdsRig rig;
  rig.configureManager = [](game::AdmobManager& m) { m.HideBannerWhenShowingFullScreenAd = true; };
  rig.configureFacade = [](game::AdsController& ads) { ads.TestMode = false; };
  rig.consentSettled = true;
  rig.start(rt);
  rt.stepSeconds(0.5);
  rig.ads->ShowBannerAd_Admob(0);
  rig.ads->ShowInterstitialAd_Admob();
  rt.stepSeconds(3.0);  // past the preload's own request too
  EXPECT_FALSE(sdkOf(rt).onScreen().fullScreen) << "the first request only loads";
  ASSERT_EQ(sdkOf(rt).onScreen().banners.size(), 1u);

  rig.ads->ShowInterstitialAd_Admob();
  // Checked without stepping a frame: the backdrop must be up and the banners gone by the time the
  // show call returns.
  EXPECT_TRUE(rig.backdrop->activeSelf());
  EXPECT_TRUE(sdkOf(rt).onScreen().banners.empty());
  EXPECT_TRUE(rig.manager->isShowingInterstitial);

  sdkOf(rt).userClosesFullScreenAd();
  rt.stepFrames(3);
  EXPECT_FALSE(rig.backdrop->activeSelf());
  EXPECT_EQ(sdkOf(rt).onScreen().banners.size(), 1u);
  EXPECT_FALSE(rig.manager->isShowingInterstitial);
  rt.stepSeconds(2.0);
  EXPECT_TRUE(game::AdmobManager::IsReady(rig.manager->_interstitialAd, 0)) << "closing reloads the unit";
}

TEST(AdsFacadeTest, PrioritySelectionWalksTheListOnce) {
  struct Case {
    std::vector<game::AdNetwork> priority;
    bool shows;
    int errors;
  };
  const auto other = static_cast<game::AdNetwork>(7);
  using game::AdNetwork;
  // An empty list shows nothing and does not run the failure action either. In the last case the
  // first unknown entry logs an error and the walk goes on, AdMob shows, and the walk stops there;
  // reaching the third entry would make it 2 errors. Two AdMob entries likewise give a single
  // show.
  for (const Case& c : {Case{{}, false, 0}, Case{{AdNetwork::AdMob, AdNetwork::AdMob}, true, 0},
                        Case{{other, AdNetwork::AdMob, other}, true, 1}}) {
    Runtime rt;
    LogCapture log(rt);
    AdsRig rig;
    rig.start(rt);
    settle(rt);
    rig.ads->adPriority = c.priority;
    int failures = 0;
    rig.ads->ShowRewardedInterstitialAd_All(nullptr, [&] { ++failures; });
    EXPECT_EQ(sdkOf(rt).onScreen().fullScreen.has_value(), c.shows) << c.priority.size();
    EXPECT_EQ(log.count(engine::LogLevel::Error), c.errors);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(traced(rt, "showing"), c.shows ? 1 : 0);
  }
}

TEST(AdsFacadeTest, ASecondFacadeGoesButStillStartsItsManager) {
  Runtime rt;
  AdsRig rig;
  rig.start(rt);
  settle(rt);
  game::AdsController* first = rig.ads;

  engine::GameObject& other = engine::GameObject::create("AdsController2");
  // Kept inactive while its fields are filled in, because activating it is what wakes the
  // component and makes it start the manager.
  other.setActive(false);
  auto& second = other.addComponent<game::AdsController>();
  second._admobManager = *rig.manager;
  second.TestMode = false;
  other.setActive(true);
  // The second facade passes its own settings to the shared manager before it goes, so test mode
  // is now off and the designer ids are in use.
  EXPECT_FALSE(rig.manager->_TestMode);
  EXPECT_EQ(rig.manager->InterstitialAdId, std::vector<std::string>{"interstitial-0"});
  EXPECT_FALSE(game::AdmobManager::IsLoaded(rig.manager->_interstitialAd, 0)) << "tables rebuilt empty";
  // The removal takes effect with the frame, so the lookup by name comes only after this step.
  rt.step();
  EXPECT_EQ(game::AdsController::Instance.get(), first);
  EXPECT_EQ(engine::GameObject::find("AdsController2"), nullptr);
}

TEST(AdsFacadeTest, HidingAllBannersWithoutUnitsDoesNothing) {
  Runtime rt;
  AdsRig rig;
  rig.banners = 0;
  rig.start(rt);
  rig.ads->HideAllBanners_Admob();
  rig.ads->ShowBannerAd_Admob(0);
  rt.stepSeconds(2.0);
  EXPECT_EQ(traced(rt, "banner"), 0);
}

}  // namespace
