/*
 * Exercises full-screen ads from load to close. Each test builds a runtime with a quick,
 * predictable profile, loads an ad, shows it with a recorder attached and compares the recorded
 * events with what the profile or a forced outcome calls for. Callbacks arrive on later frames
 * than the call that caused them, so the order is to load, step past the latency, attach the
 * recorder, show and step again. The last test drops the fixed outcomes and checks that random
 * ones repeat for the same seed.
 */
#include <gtest/gtest.h>

#include "adsdk_test_support.h"
#include "engine/time.h"
#include "support/log_capture.h"

namespace {

using namespace adsdk;
using namespace adsdk_test;

// These formats share the load and show path tested here. The seeded session also indexes this
// array with `round % 4`, so its length and that divisor must change together.
constexpr Format kFullScreenFormats[] = {Format::Interstitial, Format::Rewarded,
                                         Format::RewardedInterstitial, Format::AppOpen};

// Every case runs for each full-screen format on a new runtime, so a forced outcome or a finished
// load cannot leak into the next one.
TEST(AdSdkLoadTest, EachOutcomeCompletesOnceOnALaterFrameAfterTheLatency) {
  struct Case {
    const char* name;
    double fillRate;
    double errorRate;
    std::string unit;  // empty: the format's test unit
    // Empty leaves the outcome to the profile's rates; a value replaces it for the next load of
    // that unit.
    std::optional<LoadOutcome> forced;
    bool fills;
    int code;
    std::string message;
  };
  const std::string ownUnit = kUnit;
  // The table also fixes which rule wins. With both rates at 1.0 the error comes before the fill,
  // a forced outcome beats a profile that would fill, and a banner test unit is refused as an
  // invalid request even though the profile would fill it. Test units get no special treatment:
  // they follow the rates like the others.
  const Case cases[] = {
      {"fill", 1.0, 0.0, ownUnit, {}, true, 0, ""},
      {"no fill", 0.0, 0.0, ownUnit, {}, false, kErrorNoFill, "No fill."},
      {"load error", 1.0, 1.0, ownUnit, {}, false, kErrorNetwork, "Network error: the request timed out."},
      {"test unit fills by the profile", 1.0, 0.0, "", {}, true, 0, ""},
      {"test unit follows the profile's fill rate", 0.0, 0.0, "", {}, false, kErrorNoFill, "No fill."},
      {"test unit follows the profile's errors", 1.0, 1.0, "", {}, false, kErrorNetwork,
       "Network error: the request timed out."},
      {"forced no fill beats the test unit", 1.0, 0.0, "", LoadOutcome::NoFill, false, kErrorNoFill, "No fill."},
      {"forced error", 1.0, 0.0, ownUnit, LoadOutcome::Error, false, kErrorNetwork,
       "Network error: the request timed out."},
      {"unit of another format", 1.0, 0.0, testUnitId(Format::Banner), {}, false, kErrorInvalidRequest,
       "Invalid request: the ad unit ID does not match the ad format."},
  };
  for (const Case& c : cases) {
    for (Format format : kFullScreenFormats) {
      SCOPED_TRACE(std::string(c.name) + " / " + toString(format));
      engine::Runtime rt;
      Profile profile = quickProfile();
      profile.format(format).fillRate = c.fillRate;
      profile.format(format).loadErrorRate = c.errorRate;
      Sdk& sdk = sdkFor(rt, profile);
      const std::string unit = c.unit.empty() ? testUnitId(format) : c.unit;
      // Forced for the resolved unit and not for `c.unit`, which is empty in the test-unit cases.
      if (c.forced) sdk.forceNextLoad(unit, *c.forced);
      rt.step();
      LoadResult result;
      loadAny(rt, format, unit, result);
      const auto askedIn = rt.time().frameCount;
      // The two steps bracket the quick profile's latency of 0.5 s: nothing may have arrived at
      // 0.4 s, and the result must be there at 0.7 s.
      rt.stepSeconds(0.4);
      EXPECT_EQ(result.calls, 0) << "arrived before its latency";
      rt.stepSeconds(0.3);
      ASSERT_EQ(result.calls, 1);
      EXPECT_GT(result.frame, askedIn);
      // Exactly one of ad and error is set, whichever way the load ends.
      EXPECT_EQ(result.ad != nullptr, c.fills);
      EXPECT_EQ(result.error.has_value(), !c.fills);
      if (result.ad) {
        EXPECT_EQ(result.ad->format(), format);
        EXPECT_EQ(result.ad->unitId(), unit);
        EXPECT_TRUE(result.ad->canShowAd());
        EXPECT_TRUE(result.ad->getResponseInfo().has_value());
      }
      if (result.error) {
        EXPECT_EQ(result.error->getCode(), c.code);
        EXPECT_EQ(result.error->getMessage(), c.message);
        EXPECT_NE(result.error->toString().find(c.message), std::string::npos);
      }
      // Two more seconds give a repeated completion the chance to show itself.
      rt.stepSeconds(2.0);
      EXPECT_EQ(result.calls, 1);
    }
  }
}

// Checks the complete event list for each outcome, so an extra, missing or misplaced event fails.
// The reward comes before the close, and only when a rewarded format is watched to its end. A show
// that fails to open raises the failure and nothing else.
TEST(AdSdkShowTest, EventsFollowTheShowInARealisticOrder) {
  struct Case {
    Format format;
    ShowOutcome outcome;
    // Seconds on screen: 3.0 when watched to the end and 1.0 when closed early under the quick
    // profile. It is checked against the SDK's own times and also sets how far the test steps.
    double closesAfter;
    std::vector<std::string> events;
  };
  const std::string paid = "paid 1500 USD";
  const std::string failed = "failed: Internal error: the ad could not be presented.";
  const Case cases[] = {
      {Format::Interstitial, ShowOutcome::WatchedToEnd, 3.0, {"opened", "impression", paid, "closed"}},
      {Format::AppOpen, ShowOutcome::WatchedToEnd, 3.0, {"opened", "impression", paid, "closed"}},
      {Format::Rewarded, ShowOutcome::WatchedToEnd, 3.0, {"opened", "impression", paid, "reward", "closed"}},
      {Format::RewardedInterstitial, ShowOutcome::WatchedToEnd, 3.0,
       {"opened", "impression", paid, "reward", "closed"}},
      {Format::Rewarded, ShowOutcome::ClosedEarly, 1.0, {"opened", "impression", paid, "closed"}},
      {Format::RewardedInterstitial, ShowOutcome::ClosedEarly, 1.0, {"opened", "impression", paid, "closed"}},
      {Format::Rewarded, ShowOutcome::FailedToOpen, 0.0, {failed}},
      {Format::Interstitial, ShowOutcome::FailedToOpen, 0.0, {failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toString(c.format)) + " outcome " + std::to_string(static_cast<int>(c.outcome)));
    engine::Runtime rt;
    Sdk& sdk = sdkFor(rt);
    LoadResult loaded;
    loadAny(rt, c.format, kUnit, loaded);
    rt.stepSeconds(1.0);
    ASSERT_TRUE(loaded.ad);
    Recorder rec(rt);
    rec.watch(*loaded.ad);
    // Forced between load and show, so it decides this show and leaves the load to the profile.
    sdk.forceNextShow(kUnit, c.outcome);
    showAny(*loaded.ad, rec);
    EXPECT_TRUE(rec.events.empty()) << "no callback inside the show call";
    const bool opens = c.outcome != ShowOutcome::FailedToOpen;
    // The screen is taken inside the show call although no callback has run yet, so the state is
    // read before stepping.
    const OnScreen covering = sdk.onScreen();
    ASSERT_EQ(covering.fullScreen.has_value(), opens);
    if (opens) {
      EXPECT_EQ(covering.fullScreen->format, c.format);
      EXPECT_EQ(covering.fullScreen->unitId, kUnit);
      EXPECT_DOUBLE_EQ(covering.fullScreen->closesAt - covering.fullScreen->shownAt, c.closesAfter);
    }
    // The extra 0.1 s leaves room for the frames in which the close happens and its callback is
    // delivered.
    rt.stepSeconds(c.closesAfter + 0.1);
    EXPECT_EQ(rec.events, c.events);
    EXPECT_FALSE(sdk.onScreen().fullScreen.has_value());
    EXPECT_FALSE(loaded.ad->canShowAd()) << "an ad shows once";
  }
}

// Each case brings about one reason to refuse a show, then expects a single failure with that
// reason's message and no other event.
TEST(AdSdkShowTest, ShowsThatCannotHappenRaiseFailedToOpenOnce) {
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"never loaded", "The ad has not been loaded."},
      {"shown twice", "The ad has already been shown; load a new one."},
      {"expired", "The ad has expired (loaded 2.5 s ago); load a new one."},
      {"another ad on screen", "Another full-screen ad is already showing."},
      {"app in background", "The ad cannot be shown while the app is in the background."},
  };
  for (const Case& c : cases) {
    for (Format format : kFullScreenFormats) {
      SCOPED_TRACE(std::string(c.name) + " / " + toString(format));
      const std::string name = c.name;
      engine::Runtime rt;
      Profile profile = quickProfile();
      // The short expiry is needed for the expired case, but it holds in all of them. In the
      // shown-twice case the ad is also past its 2 s by the second show, so the expected message
      // proves that "already shown" is tested before "expired".
      profile.format(format).expirySeconds = 2.0;
      Sdk& sdk = sdkFor(rt, profile);
      LoadResult first, other;
      loadAny(rt, format, kUnit, first);
      loadAny(rt, Format::Interstitial, "other-unit", other);
      // Just past the 0.5 s latency: both ads are loaded and still fresh.
      rt.stepSeconds(0.55);
      ASSERT_TRUE(first.ad && other.ad);
      std::shared_ptr<FullScreenAd> ad = name == "never loaded" ? neverLoaded(format) : first.ad;
      // `ignored` takes the shows that only set the scene, so `rec` holds nothing but the events
      // of the refused show.
      Recorder ignored(rt), rec(rt);
      if (name == "shown twice") {
        showAny(*ad, ignored);
        rt.stepSeconds(3.5);
      }
      // The clock goes from 0.55 s to 3.0 s. The ad arrived at 0.5 s, so it is 2.5 s old, past its
      // 2 s limit and matching the age in the message.
      if (name == "expired") rt.stepSeconds(2.45);
      if (name == "another ad on screen") showAny(*other.ad, ignored);
      if (name == "app in background") rt.setPaused(true);
      // Attached after the scene is set. Any earlier and the first, successful show of the
      // shown-twice case would be recorded too.
      rec.watch(*ad);
      showAny(*ad, rec);
      rt.stepFrames(3);
      // Under the other ad the game has no frames; the failure reaches it
      // once that ad has closed.
      if (name == "another ad on screen") rt.stepSeconds(3.5);
      EXPECT_EQ(rec.events, std::vector<std::string>{"failed: " + c.message});
      if (name != "another ad on screen") {
        EXPECT_FALSE(sdk.onScreen().fullScreen.has_value());
      }
    }
  }
}

// Destroying the ad in mid-show takes it off the screen at once and stops its remaining events, so
// neither a reward nor a close follows. Showing it again adds no event, not even a failure, and
// leaves one warning in the log. The final count of 3 is what had arrived before the destroy:
// opened, impression and paid.
TEST(AdSdkShowTest, ADestroyedAdRaisesNothingAndLeavesTheScreen) {
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
  Sdk& sdk = sdkFor(rt);
  LoadResult loaded;
  Recorder rec(rt);
  ASSERT_TRUE(loadAndShow(rt, Format::Rewarded, kUnit, loaded, rec));
  rt.stepFrames(2);
  EXPECT_EQ(rec.count("opened"), 1);
  loaded.ad->destroy();
  EXPECT_FALSE(sdk.onScreen().fullScreen.has_value());
  rt.stepSeconds(4.0);
  EXPECT_EQ(rec.count("closed"), 0);
  EXPECT_EQ(rec.count("reward"), 0);
  showAny(*loaded.ad, rec);
  rt.stepFrames(2);
  EXPECT_EQ(rec.events.size(), 3u);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

// The ad needs 3 s for its reward and is closed about halfway, while the reward is still pending.
// The last 3 s run past the moment it would have been earned, which shows that the pending reward
// was dropped and not just delayed.
TEST(AdSdkShowTest, PlayerClosingARewardedAdEarlyGetsNoReward) {
  engine::Runtime rt;
  Sdk& sdk = sdkFor(rt);
  LoadResult loaded;
  Recorder rec(rt);
  ASSERT_TRUE(loadAndShow(rt, Format::Rewarded, kUnit, loaded, rec));
  rt.stepSeconds(1.5);
  ASSERT_TRUE(sdk.onScreen().fullScreen->rewardPending);
  sdk.userClosesFullScreenAd();
  EXPECT_FALSE(sdk.onScreen().fullScreen.has_value());
  rt.stepSeconds(3.0);
  EXPECT_EQ(rec.count("closed"), 1);
  EXPECT_EQ(rec.count("reward"), 0);
}

TEST(AdSdkPaidTest, PaidEventCarriesTheProfilesValueOrNothing) {
  struct Case {
    PaidProfile paid;
    // Two layers of optional with different meanings: an empty outer one leaves the value to the
    // profile, while an outer one holding an empty inner one forces an event without a value.
    std::optional<std::optional<AdValue>> forced;
    std::optional<AdValue> expected;  // min..max drawn from the profile when not forced
  };
  const AdValue forced150{AdValue::Precision::Precise, "USD", 150};
  // Equal minimum and maximum make the drawn amount exact, and a missing rate of 1.0 removes the
  // value for certain. The last amount, 0x100000096, is 4294967446, which would turn into 150 if
  // it were cut to 32 bits anywhere on the way.
  const Case cases[] = {
      {{2000, 2000, "EUR", AdValue::Precision::PublisherProvided, 0.0}, {}, AdValue{AdValue::Precision::PublisherProvided, "EUR", 2000}},
      {{2000, 2000, "USD", AdValue::Precision::Estimated, 1.0}, {}, std::nullopt},
      {{2000, 2000, "USD", AdValue::Precision::Estimated, 0.0}, std::optional<AdValue>(forced150), forced150},
      {{2000, 2000, "USD", AdValue::Precision::Estimated, 0.0}, std::optional<AdValue>(), std::nullopt},
      {{0x1'0000'0096ll, 0x1'0000'0096ll, "USD", AdValue::Precision::Estimated, 0.0}, {},
       AdValue{AdValue::Precision::Estimated, "USD", 0x1'0000'0096ll}},
  };
  for (const Case& c : cases) {
    engine::Runtime rt;
    Profile profile = quickProfile();
    profile.format(Format::Interstitial).paid = c.paid;
    Sdk& sdk = sdkFor(rt, profile);
    if (c.forced) sdk.forceNextPaid(kUnit, *c.forced);
    LoadResult loaded;
    loadAny(rt, Format::Interstitial, kUnit, loaded);
    rt.stepSeconds(1.0);
    std::vector<std::optional<AdValue>> values;
    // Subscribed before the show, since the paid event follows soon after the ad opens.
    loaded.ad->onAdPaid += [&](std::optional<AdValue> v) { values.push_back(v); };
    // The cast holds because the ad was loaded as an interstitial just above.
    static_cast<InterstitialAd&>(*loaded.ad).show();
    rt.stepSeconds(4.0);
    // The event arrives once even when it has no value; a missing value is an empty optional, not
    // a missing callback.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], c.expected);
  }
}

// With a time scale of 0 the game clock stays at 0.0 while the ad still runs its 3 s, pays its
// reward and closes. Ad timing must therefore not be based on scaled time.
TEST(AdSdkShowTest, AdsRunOnRealTimeWhileTheGameIsPaused) {
  engine::Runtime rt;
  Sdk& sdk = sdkFor(rt);
  engine::Time::setTimeScale(0.0f);
  LoadResult loaded;
  Recorder rec(rt);
  ASSERT_TRUE(loadAndShow(rt, Format::Rewarded, kUnit, loaded, rec));
  rt.stepSeconds(3.5);
  EXPECT_EQ(rec.count("reward"), 1);
  EXPECT_EQ(rec.count("closed"), 1);
  EXPECT_FALSE(sdk.onScreen().fullScreen.has_value());
  EXPECT_EQ(rt.time().time, 0.0);
}

// A busy session against a flaky network: loads, shows, early closes,
// failures and missing values, all from the seed.
std::vector<std::string> flakySession(std::uint64_t seed) {
  engine::Runtime rt;
  Profile profile;
  profile.seed = seed;
  // Rates strictly between 0 and 1 leave each outcome to the random draw, so a change in the
  // number or order of draws alters the rest of the session.
  for (auto& f : profile.formats) {
    f.fillRate = 0.6;
    f.loadErrorRate = 0.2;
    f.loadLatency = {0.1, 2.0};
    f.failToOpenRate = 0.2;
    f.watchToEndRate = 0.5;
    f.clickRate = 0.3;
    f.paid.missingRate = 0.3;
  }
  sdkFor(rt, profile);
  Recorder rec(rt);
  for (int round = 0; round < 12; ++round) {
    auto result = std::make_shared<LoadResult>();
    loadAny(rt, kFullScreenFormats[round % 4], kUnit + std::to_string(round), *result);
    // Must be longer than the largest latency of 2.0 s. The next line reads the error when there
    // is no ad, which is valid only once the load has finished.
    rt.stepSeconds(2.1);
    rec.add(result->ad ? "filled" : "error " + result->error->message);
    if (!result->ad) continue;
    rec.watch(*result->ad);
    showAny(*result->ad, rec);
    // Gives the show time to end before the next round, so the rounds do not collide on screen.
    rt.stepSeconds(16.0);
  }
  std::vector<std::string> out = rec.events;
  // The SDK's own trace is added to the callbacks, so two runs must agree on both to compare
  // equal.
  const auto& log = Sdk::of(rt).eventLog();
  out.insert(out.end(), log.begin(), log.end());
  return out;
}

// The same seed must give an identical record and a different seed must not, which rules out a
// session that ignores its seed. The fill count has to lie strictly between 0 and the 12 rounds,
// so the compared run contains both filled and failed loads.
TEST(AdSdkSeedTest, OneSeedRepeatsTheRunExactly) {
  const auto first = flakySession(42);
  EXPECT_EQ(first, flakySession(42));
  EXPECT_NE(first, flakySession(43));
  EXPECT_GT(std::count(first.begin(), first.end(), "filled"), 0);
  EXPECT_LT(std::count(first.begin(), first.end(), "filled"), 12);
}

}  // namespace
