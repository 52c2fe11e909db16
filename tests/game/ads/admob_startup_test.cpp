/*
 * Brings the ad stack up in a simulated runtime and judges it by the SDK's trace lines, the
 * captured log and the manager's fields. The path under test runs from the memory gate through
 * consent and initialisation to the first loads. Configure callbacks, the SDK profile and any
 * stored consent have to be in place before the rig starts, because starting wakes the manager at
 * once; stepping the runtime then lets the timed work happen. The manager's initialisation flag is
 * static, so looped cases also rely on it being empty again when the next one starts.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/runtime.h"
#include "engine/time.h"
#include "game/ads/ads_rig.h"
#include "support/log_capture.h"

using engine::Runtime;
using game::AdmobManager;
using tumblo::test::AdsRig;
using tumblo::test::LogCapture;
using tumblo::test::sdkOf;
using tumblo::test::traced;

namespace {

// The log lines that tests look for through LogCapture are diagnostics; with DebugMode off, a
// normal start writes none at Info level.
void debugOn(game::AdsController& ads) { ads.DebugMode = true; }

// Real seconds at which trace lines containing `fragment` were written.
std::vector<double> tracedAt(Runtime& rt, const std::string& fragment) {
  std::vector<double> at;
  for (const std::string& line : sdkOf(rt).eventLog()) {
    double t = 0;
    // sscanf returns how many values it converted, so 1 means a time was read from the prefix. A
    // matching line without that prefix is dropped instead of being recorded at time 0.
    if (line.find(fragment) != std::string::npos && std::sscanf(line.c_str(), "[ads %lf]", &t) == 1) {
      at.push_back(t);
    }
  }
  return at;
}

TEST(AdmobStartupTest, MemoryGateKeepsSmallDevicesWithoutAds) {
  struct Case {
    int memoryMb;
    bool gate;
    bool low;
  };
  // The limit of 2 GB means 2048 MB and is inclusive: 2047 counts as low, 2048 does not. The 512
  // MB case has the gate switched off, so even that little memory must leave ads running.
  for (const Case& c : {Case{2047, true, true}, Case{2048, true, false}, Case{512, false, false}}) {
    engine::RuntimeOptions options;
    options.systemMemoryMb = c.memoryMb;
    Runtime rt(options);
    AdsRig rig;
    rig.configureManager = [&](AdmobManager& m) {
      m.StopShowingAdsOnLowEndDevices = c.gate;
      m.minRamSize_GB = 2;
    };
    rig.start(rt);
    rt.stepSeconds(8.0);
    EXPECT_FLOAT_EQ(rig.manager->deviceRam, static_cast<float>(c.memoryMb));
    EXPECT_EQ(rig.manager->lowRam, c.low) << c.memoryMb;
    EXPECT_EQ(traced(rt, "initialize requested") > 0, !c.low);
    EXPECT_EQ(AdmobManager::IsReady(rig.manager->_interstitialAd, 0), !c.low);
    // An explicit request must not get round the gate: on a low-memory device it creates no banner
    // view at all.
    rig.ads->ShowBannerAd_Admob(0);
    rt.stepSeconds(2.0);
    EXPECT_EQ(traced(rt, "banner created"), c.low ? 0 : 1);
  }
}

TEST(AdmobStartupTest, ConsentPaths) {
  struct Case {
    const char* name;
    adsdk::ConsentStatus stored;
    bool required;
    bool accepts;
    bool initialised;
  };
  for (const Case& c : {Case{"stored", adsdk::ConsentStatus::Obtained, true, true, true},
                        Case{"accepted", adsdk::ConsentStatus::Unknown, true, true, true},
                        Case{"declined", adsdk::ConsentStatus::Unknown, true, false, false},
                        Case{"not required", adsdk::ConsentStatus::Unknown, false, false, true}}) {
    Runtime rt;
    LogCapture log(rt);
    adsdk::Profile profile;
    profile.consent.required = c.required;
    profile.consent.userAccepts = c.accepts;
    sdkOf(rt).setProfile(profile);
    // The stored status has to be set before the start, since the manager reads it while waking
    // and only Obtained may begin initialisation without waiting for a frame.
    sdkOf(rt).consent().setStatus(c.stored);
    AdsRig rig;
    rig.configureFacade = debugOn;
    rig.start(rt);
    // A consent known from an earlier run starts initialisation at once.
    EXPECT_EQ(AdmobManager::_isInitialized.has_value(), c.stored == adsdk::ConsentStatus::Obtained) << c.name;
    rt.stepSeconds(8.0);
    EXPECT_TRUE(log.contains("Google Mobile Ads gathering consent.")) << c.name;
    EXPECT_TRUE(log.contains("Google Mobile Ads consent updated.")) << c.name;
    EXPECT_EQ(traced(rt, "initialize requested"), c.initialised ? 1 : 0) << c.name;
    EXPECT_EQ(AdmobManager::_isInitialized.value_or(false), c.initialised) << c.name;
    EXPECT_EQ(traced(rt, "load interstitial"), c.initialised ? 2 : 0) << c.name << ": doubled test preload";
    // The start-up load goes out only with consent settled in an earlier
    // run; otherwise the initialisation that follows consent asks for one.
    const bool stored = c.stored == adsdk::ConsentStatus::Obtained;
    EXPECT_EQ(traced(rt, "load appOpen"), c.initialised ? (stored ? 2 : 1) : 0) << c.name;
    if (!c.initialised) {
      // The closing bracket ties the match to the word right after the timestamp, so this one
      // count covers the load requests of all formats.
      EXPECT_EQ(traced(rt, "] load "), 0) << c.name << ": no request of any format";
    }
    EXPECT_EQ(log.contains("Ads stay off for this run: the consent status is Required"), !c.initialised)
        << c.name;
  }
}

TEST(AdmobStartupTest, ConsentErrorIsReportedAndStillInitialisesWhenAllowed) {
  Runtime rt;
  LogCapture log(rt);
  adsdk::Profile profile;
  profile.consent.updateError = "no network";
  sdkOf(rt).setProfile(profile);
  sdkOf(rt).consent().setStatus(adsdk::ConsentStatus::NotRequired);
  AdsRig rig;
  rig.configureFacade = debugOn;
  rig.start(rt);
  rt.stepSeconds(3.0);
  EXPECT_TRUE(log.contains("Failed to gather consent with error: no network"));
  // The count is exact, so a second request made after the failed consent update would show up
  // here.
  EXPECT_EQ(traced(rt, "initialize requested"), 1);
}

TEST(AdmobStartupTest, FailedInitialisationStillPreloadsAndMayStartAgain) {
  Runtime rt;
  LogCapture log(rt);
  adsdk::Profile profile;
  profile.initialization.fails = true;
  sdkOf(rt).setProfile(profile);
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) {
    ads.DebugMode = true;
    // Without test mode the trace carries the rig's own unit names and each preload goes out once,
    // so the counts below are 1 where test mode would give 2.
    ads.TestMode = false;
  };
  rig.start(rt);
  rt.stepSeconds(6.0);
  EXPECT_TRUE(log.contains("Google Mobile Ads initialization failed."));
  // A failure leaves the optional empty, the same state as before a first request, rather than
  // holding false.
  EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
  EXPECT_EQ(traced(rt, "load interstitial interstitial-0"), 1);
  EXPECT_EQ(traced(rt, "load rewarded rewarded-0"), 1);
  EXPECT_EQ(traced(rt, "load appOpen"), 1) << "asked for once consent allowed it, not before";
}

TEST(AdmobStartupTest, PreloadIsSpacedInRealTimeWhileTheGameIsPaused) {
  Runtime rt;
  AdsRig rig;
  rig.configureManager = [](AdmobManager& m) {
    m._InterstitialAdUnit = {{"inter-a", ""}, {"inter-b", ""}};
  };
  rig.configureFacade = [](game::AdsController& ads) { ads.TestMode = false; };
  // Set before the start so that consent, initialisation and preload all run with game time
  // frozen. A wait counted in game time would never end, and the loads would be missing.
  engine::Time::setTimeScale(0.0f);
  rig.start(rt);
  rt.stepSeconds(8.0);
  const auto done = tracedAt(rt, "initialization complete");
  ASSERT_EQ(done.size(), 1u);
  std::vector<double> loads;
  for (const char* unit : {"load interstitial inter-a", "load interstitial inter-b", "load rewarded rewarded-0",
                           "load rewardedInterstitial rewarded-inter-0"}) {
    const auto at = tracedAt(rt, unit);
    ASSERT_EQ(at.size(), 1u) << unit;
    loads.push_back(at[0] - done[0]);
  }
  const double frame = 1.0 / 60.0;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    // Load i is due i + 1 real seconds after initialisation completes: the rewarded unit, at i =
    // 2, is expected at 3 s. The tolerance of 2.5 frames, about 0.042 s, absorbs waits that end on
    // frame boundaries.
    EXPECT_NEAR(loads[i], static_cast<double>(i + 1), 2.5 * frame) << i;
  }
  EXPECT_EQ(engine::Time::time(), 0.0) << "the game stayed frozen";
}

TEST(AdmobStartupTest, UnitTablesUseTestIdsOrTrimmedDesignerIds) {
  for (bool testMode : {true, false}) {
    Runtime rt;
    AdsRig rig;
    rig.configureManager = [](AdmobManager& m) {
      m._InterstitialAdUnit = {{"  inter-a \n", ""}, {"\tinter-b", ""}};
      // Test ids replace designer entries one for one, so a cleared list stays empty even in test
      // mode.
      m._RewardedAdUnit.clear();
      m._AppOpenAdUnit.ANDROID = " open ";
    };
    rig.configureFacade = [testMode](game::AdsController& ads) { ads.TestMode = testMode; };
    rig.start(rt);
    // No frame is stepped here: the id and slot tables must be complete by the time the start
    // returns.
    const AdmobManager& m = *rig.manager;
    const std::vector<std::string> inter = testMode ? std::vector<std::string>(2, AdsRig::kInterstitial)
                                                    : std::vector<std::string>{"inter-a", "inter-b"};
    EXPECT_EQ(m.InterstitialAdId, inter);
    EXPECT_EQ(m._interstitialAd.size(), 2u);
    EXPECT_TRUE(m.RewardedAdId.empty());
    EXPECT_TRUE(m._rewardedAd.empty());
    EXPECT_EQ(m._BannerAdId.size(), 5u);
    EXPECT_EQ(m._bannerViews.size(), 5u);
    EXPECT_EQ(m._AppOpenAdId, testMode ? AdsRig::kAppOpen : "open");
  }
}

TEST(AdmobStartupTest, InitialisationRunsOnceAndARestartLeavesSlotsEmpty) {
  Runtime rt;
  AdsRig rig;
  rig.start(rt);
  rt.stepSeconds(8.0);
  ASSERT_TRUE(AdmobManager::IsReady(rig.manager->_interstitialAd, 0));
  // Starting again rebuilds the slot tables and so drops the ads loaded so far. Preloading follows
  // an initialisation attempt, and no second one is made, so eight more seconds leave the slots
  // empty.
  rig.manager->StartFunctions();
  rt.stepSeconds(8.0);
  EXPECT_EQ(traced(rt, "initialize requested"), 1);
  EXPECT_FALSE(AdmobManager::IsLoaded(rig.manager->_interstitialAd, 0));
  EXPECT_FALSE(AdmobManager::IsLoaded(rig.manager->_rewardedAd, 0));
}

TEST(AdmobStartupTest, RemoteConfigGateLeavesEveryFormatWithoutUnits) {
  Runtime rt;
  LogCapture log(rt);
  AdsRig rig;
  rig.configureManager = [](AdmobManager& m) { m._UseRemoteConfig = true; };
  rig.configureFacade = [](game::AdsController& ads) {
    ads.DebugMode = true;
    ads.TestMode = false;
  };
  rig.start(rt);
  EXPECT_TRUE(log.contains("Import Firebase RemoteConfig"));
  rt.stepSeconds(5.0);
  // One counter serves the reward and the failure actions, so 0 at the end proves that neither
  // kind ran.
  int calls = 0;
  rig.ads->ShowBannerAd_Admob(0);
  rig.ads->HideAllBanners_Admob();
  rig.ads->DestroyBannerAd_Admob(0);
  rig.ads->ShowInterstitialAd_Admob();
  rig.ads->ShowRewardedAd_Admob([&] { ++calls; });
  rig.ads->ShowRewardedInterstitialAd_Admob([&] { ++calls; });
  rig.manager->ShowRewardedAd(0, [&] { ++calls; }, [&] { ++calls; });
  rig.manager->ShowAppOpenAdIfAvailable();
  rt.stepSeconds(3.0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(traced(rt, "load"), 0);
  EXPECT_EQ(traced(rt, "initialize"), 0);
  EXPECT_TRUE(log.contains("_RewardedAdUnit is Null"));
  // The fragment is compared with the log text letter by letter, so it has to keep this spelling.
  EXPECT_TRUE(log.contains("_RewardedInterstitalAdUnit is Null"));
}

}  // namespace
