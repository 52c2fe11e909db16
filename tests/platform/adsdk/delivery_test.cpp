/*
 * Checks when and how often the SDK calls back outside of showing ads: load completion with
 * main-thread events on or off, initialisation, start options and app-state changes. Work posted
 * to the runtime's task queue runs in a later frame than the one that posted it, so the tests step
 * frame by frame and compare frame numbers or recorded lists. Recording into a list makes a
 * missing, doubled or misordered callback show up in a single comparison.
 */
#include <gtest/gtest.h>

#include "adsdk_test_support.h"
#include "platform/adsdk/mobile_ads.h"

namespace {

using namespace adsdk;
using namespace adsdk_test;

// The same load runs twice. With the option on, the frame in which it falls due only queues a task
// and the callback runs one frame later. With it off, the callback has already run inside the due
// frame and the queue stays empty.
TEST(AdSdkDeliveryTest, MainThreadEventsRunFromTheQueueBetweenFrames) {
  for (bool mainThread : {true, false}) {
    SCOPED_TRACE(mainThread ? "main-thread events on" : "off");
    engine::Runtime rt;
    Sdk& sdk = sdkFor(rt);
    sdk.setMainThreadEvents(mainThread);
    LoadResult result;
    loadAny(rt, Format::Interstitial, kUnit, result);
    // The frame in which the load completes in the simulation.
    while (rt.time().unscaledTime < 0.5 - 1e-9) rt.step();
    if (mainThread) {
      EXPECT_EQ(result.calls, 0);
      EXPECT_EQ(rt.tasks().size(), 1u) << "posted to the main-thread queue";
      const auto dueFrame = rt.time().frameCount;
      rt.step();
      EXPECT_EQ(result.calls, 1);
      EXPECT_EQ(result.frame, dueFrame + 1);
    } else {
      // Straight from the simulation tick, inside the frame it was due.
      EXPECT_EQ(result.calls, 1);
      EXPECT_EQ(rt.tasks().size(), 0u);
    }
    rt.stepFrames(5);
    EXPECT_EQ(result.calls, 1);
  }
}

// Both calls are made before the first has finished, and both callbacks must still be answered
// once. On failure the callback receives an empty optional and the SDK stays uninitialised.
TEST(AdSdkInitTest, EachInitialiseCompletesOnceWithStatusOrNothing) {
  struct Case {
    const char* name;
    bool fails;
    bool expectStatus;
  };
  for (const Case& c : {Case{"success", false, true}, Case{"failure", true, false}}) {
    SCOPED_TRACE(c.name);
    engine::Runtime rt;
    Profile profile = quickProfile();
    profile.initialization.fails = c.fails;
    Sdk& sdk = sdkFor(rt, profile);
    std::vector<bool> first, second;
    MobileAds::initialize([&](std::optional<InitializationStatus> s) { first.push_back(s.has_value()); });
    MobileAds::initialize([&](std::optional<InitializationStatus> s) { second.push_back(s.has_value()); });
    // After a single frame neither call may have completed, so callers can rely on the result
    // coming later and not from within `initialize`.
    rt.stepFrames(1);
    EXPECT_TRUE(first.empty());
    rt.stepSeconds(2.0);
    EXPECT_EQ(first, std::vector<bool>{c.expectStatus});
    EXPECT_EQ(second, std::vector<bool>{c.expectStatus});
    EXPECT_EQ(sdk.initialized(), c.expectStatus);
  }
}

// The three recorded results are a failed start, a retry that succeeds under the changed profile,
// and a call made when the SDK is already up, hence false, true, true.
TEST(AdSdkInitTest, AFailedStartMayBeRetriedAndALaterCallAfterSuccessStillCompletes) {
  engine::Runtime rt;
  Profile profile = quickProfile();
  profile.initialization.fails = true;
  Sdk& sdk = sdkFor(rt, profile);
  std::vector<bool> results;
  auto record = [&](std::optional<InitializationStatus> s) { results.push_back(s.has_value()); };
  MobileAds::initialize(record);
  rt.stepSeconds(1.0);
  profile.initialization.fails = false;
  sdk.setProfile(profile);
  MobileAds::initialize(record);
  rt.stepSeconds(1.0);
  MobileAds::initialize(record);
  rt.stepSeconds(1.0);
  EXPECT_EQ(results, (std::vector<bool>{false, true, true}));
}

// The two tags are optional booleans, so an explicit false must be kept apart from a tag that was
// never set. The trace check reads the last log entry, so the request configuration has to be the
// last option set.
TEST(AdSdkStartTest, StartOptionsAreKeptAndTraced) {
  engine::Runtime rt;
  Sdk& sdk = Sdk::of(rt);
  EXPECT_FALSE(sdk.mainThreadEvents());
  MobileAds::setAppPauseOnBackground(true);
  MobileAds::setMainThreadEvents(true);
  RequestConfiguration config;
  config.tagForChildDirectedTreatment = false;
  config.tagForUnderAgeOfConsent = false;
  config.publisherFirstPartyIdEnabled = true;
  MobileAds::setRequestConfiguration(config);
  EXPECT_TRUE(sdk.appPauseOnBackground());
  EXPECT_TRUE(sdk.mainThreadEvents());
  EXPECT_EQ(sdk.requestConfiguration().tagForChildDirectedTreatment, std::optional<bool>(false));
  EXPECT_TRUE(sdk.requestConfiguration().publisherFirstPartyIdEnabled);
  ASSERT_FALSE(sdk.eventLog().empty());
  EXPECT_NE(sdk.eventLog().back().find("publisher first-party id on"), std::string::npos);
}

// The pause is noticed in the first step after it and only queued there, so the subscriber hears
// of it in the second step. After unsubscribing, another pause must leave the list at two entries.
TEST(AdSdkAppStateTest, BackgroundAndForegroundReachSubscribersOnceBetweenFrames) {
  engine::Runtime rt;
  sdkFor(rt);
  std::vector<std::string> seen;
  const auto token = AppStateEventNotifier::subscribe([&](AppState s) { seen.push_back(toString(s)); });
  rt.step();
  rt.setPaused(true);
  rt.step();
  EXPECT_TRUE(seen.empty()) << "delivered through the queue, not inside the frame";
  rt.step();
  EXPECT_EQ(seen, std::vector<std::string>{"Background"});
  rt.setPaused(false);
  rt.stepFrames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"Background", "Foreground"}));
  AppStateEventNotifier::unsubscribe(token);
  rt.setPaused(true);
  rt.stepFrames(3);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
