/*
 * Exercises the full-screen formats of AdmobManager directly, without the count-down: refused and
 * failed shows, load errors, slot clean-up, rewards and the analytics events that come from shows
 * and payments. Where a certain outcome is needed, a test forces the simulated SDK's next load,
 * show or payment for a unit id, makes the manager call and steps the runtime until the answer is
 * in. A forced outcome has to be set before the call it is meant for. Trace counts add up over the
 * life of a runtime, so later checks compare with a count taken just before.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "game/ads/ads_rig.h"
#include "game/services/FireBaseInitializer.h"
#include "game/services/FirebaseAnalyticsHandler.h"
#include "platform/analytics/service.h"
#include "support/log_capture.h"

using engine::Runtime;
using game::AdmobManager;
using tumblo::test::AdsRig;
using tumblo::test::LogCapture;
using tumblo::test::sdkOf;
using tumblo::test::traced;

namespace {

void debugOn(game::AdsController& ads) { ads.DebugMode = true; }

// The analytics pair of the start-up scene; the check answers a few frames on.
void addAnalytics() {
  engine::GameObject& object = engine::GameObject::create("Firebase");
  object.addComponent<game::FirebaseAnalyticsHandler>();
  object.addComponent<game::FireBaseInitializer>();
}

TEST(FullScreenTest, RewardedShowCallsFailedOnlyWhereTheCallItselfFails) {
  Runtime rt;
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) { ads.TestMode = false; };
  rig.start(rt);
  rt.stepSeconds(0.5);
  AdmobManager& m = *rig.manager;
  std::vector<std::string> calls;
  auto reward = [&] { calls.push_back("reward"); };
  auto failed = [&] { calls.push_back("failed"); };

  m.ShowRewardedAd(1, reward, failed);
  EXPECT_EQ(calls, std::vector<std::string>{"failed"});
  // The space at the end of the text keeps rewardedInterstitial loads out of this count.
  EXPECT_EQ(traced(rt, "load rewarded "), 0) << "an index past the units loads nothing";

  m.ShowRewardedAd(0, reward, failed);
  // The failed callback has already run when the call returns, as no step comes in between.
  EXPECT_EQ(calls, (std::vector<std::string>{"failed", "failed"}));
  EXPECT_EQ(traced(rt, "load rewarded rewarded-0"), 1) << "an empty slot starts a load after failing";

  m.ShowRewardedInterstitalAd(3, reward, failed);
  // The third entry shows that index 3 got its answer too, again without a load.
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(traced(rt, "load rewardedInterstitial"), 0);
}

TEST(FullScreenTest, EveryShowRefusesWhileAnotherAdIsUp) {
  Runtime rt;
  LogCapture log(rt);
  AdsRig rig;
  rig.configureFacade = debugOn;
  rig.start(rt);
  rt.stepSeconds(8.0);
  AdmobManager& m = *rig.manager;
  m.ShowAppOpenAdIfAvailable();
  ASSERT_TRUE(m.isShowingAppopen);
  // Start-up lines are dropped here, so the count below covers just the three refused calls.
  log.lines.clear();
  // One counter serves both callbacks of both rewarded formats. A show refused because of another
  // ad reports neither reward nor failure, unlike a show on an empty slot, which calls failed.
  int calls = 0;
  m.ShowRewardedAd(0, [&] { ++calls; }, [&] { ++calls; });
  m.ShowRewardedInterstitalAd(0, [&] { ++calls; }, [&] { ++calls; });
  m.ShowInterstitialAd(0);
  rt.stepSeconds(16.0);  // a full watch
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](auto& l) { return l.text == "AnyFullScreenAdShowing == true"; }),
            3);
}

TEST(FullScreenTest, FailedToOpenClosesReloadsAndLogs) {
  Runtime rt;
  LogCapture log(rt);
  AdsRig rig;
  rig.configureFacade = debugOn;
  rig.start(rt);
  rt.stepSeconds(8.0);
  sdkOf(rt).forceNextShow(AdsRig::kInterstitial, adsdk::ShowOutcome::FailedToOpen);
  int closedEvents = 0;
  rig.manager->FullScreenAd_Closed.addListener([&] { ++closedEvents; });
  // The baseline is taken after the preload and just before the show, so the one extra load can
  // only come from the failed opening.
  const int loads = traced(rt, "load interstitial");
  rig.manager->ShowInterstitialAd(0);
  // The backdrop goes up within the call itself. The failure is handled in the next three frames
  // and has to take it down again.
  EXPECT_TRUE(rig.backdrop->activeSelf());
  rt.stepFrames(3);
  EXPECT_EQ(closedEvents, 1);
  EXPECT_FALSE(rig.manager->isShowingInterstitial);
  EXPECT_FALSE(rig.backdrop->activeSelf());
  // A failed opening ends like a normal close, with one closed event and one new load: a baseline
  // of 1 would become 2.
  EXPECT_EQ(traced(rt, "load interstitial"), loads + 1);
  EXPECT_TRUE(log.contains("Interstitial ad 0 failed to open full screen content with error : {"));
}

TEST(FullScreenTest, LoadErrorsLeaveTheSlotEmptyWithTheFormatsMessage) {
  struct Case {
    const char* unit;
    std::function<void(AdmobManager&)> load;
    std::string message;
  };
  const std::vector<Case> cases = {
      {AdsRig::kInterstitial, [](AdmobManager& m) { m.RequestAndLoadInterstitialAd(0); },
       "Interstitial ad 0 failed to load an ad with error : {"},
      {AdsRig::kRewarded, [](AdmobManager& m) { m.RequestAndLoadRewardedAd(0); },
       "Rewarded ad failed to load an ad with error : {"},
      {AdsRig::kRewardedInterstitial, [](AdmobManager& m) { m.RequestAndLoadRewarded_InterstitalAd(0); },
       "RewardedInterstital ad failed to load with error: No fill."},
  };
  // Each format gets its own runtime, log and rig, so neither a message nor a filled slot can
  // carry over into the next case.
  for (const Case& c : cases) {
    Runtime rt;
    LogCapture log(rt);
    AdsRig rig;
    rig.configureFacade = [](game::AdsController& ads) {
      ads.DebugMode = true;
      ads.TestMode = false;
    };
    // Each list is cut to one entry with the id that the forced no-fill is set for, so index 0 is
    // the unit that fails.
    rig.configureManager = [&](AdmobManager& m) {
      m._InterstitialAdUnit = {{AdsRig::kInterstitial, ""}};
      m._RewardedAdUnit = {{AdsRig::kRewarded, ""}};
      m._RewardedInterstitalAdUnit = {{AdsRig::kRewardedInterstitial, ""}};
    };
    rig.consentSettled = true;
  rig.start(rt);
    sdkOf(rt).forceNextLoad(c.unit, adsdk::LoadOutcome::NoFill);
    c.load(*rig.manager);
    // Runs for at most 120 frames and stops as soon as the message is there, so the slots are
    // looked at right after the error.
    for (int frame = 0; frame < 120 && !log.contains(c.message); ++frame) rt.step();
    ASSERT_TRUE(log.contains(c.message)) << c.message;
    const AdmobManager& m = *rig.manager;
    EXPECT_FALSE(AdmobManager::IsLoaded(m._interstitialAd, 0) || AdmobManager::IsLoaded(m._rewardedAd, 0) ||
                 AdmobManager::IsLoaded(m._rewardedInterstitialAd, 0));
  }
}

TEST(FullScreenTest, PaidAndShowEventsReachAnalyticsOnceInitialised) {
  Runtime rt;
  AdsRig rig;
  rig.start(rt);
  addAnalytics();
  rt.stepSeconds(8.0);
  ASSERT_TRUE(game::FirebaseAnalyticsHandler::Instance->initialized());
  // The payment is forced for the rewarded ad and left out for the rewarded interstitial. The two
  // shows then leave two events in this order: the paid event of the first and the show event of
  // the second.
  sdkOf(rt).forceNextPaid(AdsRig::kRewarded, adsdk::AdValue{adsdk::AdValue::Precision::Precise, "USD", 150});
  rig.manager->ShowRewardedAd(0, nullptr, nullptr);
  rt.stepSeconds(16.0);  // a full watch
  sdkOf(rt).forceNextPaid(AdsRig::kRewardedInterstitial, std::nullopt);
  rig.manager->ShowRewardedInterstitalAd(0, nullptr, nullptr);
  rt.stepSeconds(16.0);  // a full watch

  const auto& events = analytics::Service::instance().events();
  // Asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(events.size(), 2u);
  // The labels and commas are part of the names and values sent. The amount is written as the SDK
  // gave it, 150, without being scaled to units of the currency.
  EXPECT_EQ(events[0].name, "adValue.CurrencyCode = USD");
  ASSERT_EQ(events[0].parameters.size(), 1u);
  EXPECT_EQ(events[0].parameters[0].name, ", adValue.Value = 150");
  EXPECT_EQ(events[0].parameters[0].value,
            std::string(", Formate = Rewarded video, Rewarded Ad Id = ") + AdsRig::kRewarded);
  EXPECT_EQ(events[1].name, "Ad Action = Show");
  EXPECT_EQ(events[1].parameters[0].name, ", Ad Type = RewardedInterstitial ");
  EXPECT_EQ(events[1].parameters[0].value,
            std::string(", RewardedInterstitial Ad Id = ") + AdsRig::kRewardedInterstitial);
}

TEST(FullScreenTest, AdEventsBeforeAnalyticsInitialisationAreDropped) {
  Runtime rt;
  LogCapture log(rt);
  // Set before the initializer is added, because the dependency check that follows from it reads
  // this result.
  analytics::Service::instance().setDependencyResult(analytics::DependencyStatus::UnavailableMissing);
  AdsRig rig;
  rig.start(rt);
  addAnalytics();
  rt.stepSeconds(8.0);
  // The same show leaves a "Show" event once analytics is initialised, so an empty list at the end
  // means that the event was dropped and not kept for later.
  rig.manager->ShowRewardedInterstitalAd(0, nullptr, nullptr);
  rt.stepSeconds(16.0);  // a full watch
  EXPECT_TRUE(analytics::Service::instance().events().empty());
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("Could not resolve all Firebase dependencies: "));
}

TEST(FullScreenTest, DestroyEmptiesASlotWithoutReloading) {
  Runtime rt;
  AdsRig rig;
  rig.start(rt);
  rt.stepSeconds(8.0);
  AdmobManager& m = *rig.manager;
  // The text "load " is common to the traces of all formats, so a reload of any of the three slots
  // would change this number.
  const int loads = traced(rt, "load ");
  m.DestroyInterstitialAd(0);
  m.DestroyRewardedlAd(0);
  m.DestroyRewarded_InterstitalAd(0);
  // A second destroy of a slot just emptied, and one at index 7, must both pass without effect.
  m.DestroyRewardedlAd(0);
  m.DestroyInterstitialAd(7);
  // Two seconds give a reload the time to show up in the trace, had one been started.
  rt.stepSeconds(2.0);
  EXPECT_FALSE(AdmobManager::IsLoaded(m._interstitialAd, 0));
  EXPECT_FALSE(AdmobManager::IsLoaded(m._rewardedAd, 0));
  EXPECT_FALSE(AdmobManager::IsLoaded(m._rewardedInterstitialAd, 0));
  EXPECT_EQ(traced(rt, "load "), loads);
}

}  // namespace

namespace {

TEST(FullScreenTest, ALoadAskedForWhileTheAdIsWatchedKeepsItsReward) {
  Runtime rt;
  AdsRig rig;
  rig.start(rt);
  rt.stepSeconds(8.0);
  int rewards = 0;
  rig.manager->ShowRewardedAd(0, [&] { ++rewards; }, nullptr);
  rt.stepSeconds(1.0);
  // Asked for one second into the watch, before the reward is due. The ad on screen has to stay
  // alive through this request, because its reward callback is still to come.
  rig.manager->RequestAndLoadRewardedAd(0);
  // With the second before it this makes 17 s since the show, enough for a full watch and the
  // close. The reward must arrive once, not again for the extra request.
  rt.stepSeconds(16.0);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(rig.manager->isShowingRewarded);
  rt.stepSeconds(2.0);
  EXPECT_TRUE(AdmobManager::IsReady(rig.manager->_rewardedAd, 0)) << "the close reloaded it";
}

}  // namespace
