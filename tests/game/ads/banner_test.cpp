/*
 * Compares the manager's per-unit banner flags and views with what the SDK really has on screen. A
 * first show creates a view and sends one request; later hides and shows reuse that view until the
 * load fails or the unit is destroyed. Tests that only need banners mark consent as settled and
 * can show one right after the start. The policy test waits for the preload instead, because it
 * also needs a loaded full-screen ad.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "game/ads/ads_rig.h"
#include "support/log_capture.h"

using engine::Runtime;
using game::AdmobManager;
using game::_bannerAd;
using tumblo::test::AdsRig;
using tumblo::test::LogCapture;
using tumblo::test::sdkOf;
using tumblo::test::traced;

namespace {

int visibleBanners(Runtime& rt) { return static_cast<int>(sdkOf(rt).onScreen().banners.size()); }

TEST(BannerTest, HiddenWhileLoadingStaysHiddenAndShowsLaterWithoutANewRequest) {
  Runtime rt;
  AdsRig rig;
  rig.consentSettled = true;
  rig.start(rt);
  AdmobManager& m = *rig.manager;
  m.Show_BannerAd(0);
  m.Show_BannerAd(0);
  // All three calls come before the load can finish. The hide has to be remembered, or the banner
  // would appear as soon as its ad arrived.
  m.Hide_BannerAd(0);
  rt.stepSeconds(2.0);
  EXPECT_TRUE(m._bannerLoaded[0]);
  EXPECT_FALSE(m._bannerShowing[0]);
  EXPECT_EQ(visibleBanners(rt), 0);
  m.Show_BannerAd(0);
  rt.step();
  EXPECT_EQ(visibleBanners(rt), 1);
  EXPECT_EQ(traced(rt, "banner created"), 1) << "the second show of the pair did nothing";
  EXPECT_EQ(traced(rt, "load banner"), 1);
}

TEST(BannerTest, FailedLoadBlocksShowsUntilTheGameHidesTheUnit) {
  Runtime rt;
  LogCapture log(rt);
  // In test mode the banner units share one test id, so the forced error hits whichever unit loads
  // first, here unit 1. It is used up by that load, and the retry below succeeds.
  sdkOf(rt).forceNextLoad(AdsRig::kBanner, adsdk::LoadOutcome::Error);
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) { ads.DebugMode = true; };
  rig.consentSettled = true;
  rig.start(rt);
  AdmobManager& m = *rig.manager;
  m.Show_BannerAd(1);
  rt.stepSeconds(2.0);
  EXPECT_FALSE(m._bannerLoaded[1]);
  EXPECT_TRUE(log.contains("_bannerViews 1 Banner ad failed to load with error: "));
  // Ignored after the failure, so the count of created views stays at 1. Only the hide that
  // follows clears the way, and the next show then builds a second view.
  m.Show_BannerAd(1);
  EXPECT_EQ(traced(rt, "banner created"), 1);
  m.Hide_BannerAd(1);
  m.Show_BannerAd(1);
  rt.stepSeconds(2.0);
  EXPECT_EQ(traced(rt, "banner created"), 2);
  EXPECT_EQ(visibleBanners(rt), 1);
  EXPECT_TRUE(log.contains("Banner view loaded an ad with response : { \"Response ID\""));
  EXPECT_TRUE(log.contains("Ad Height: "));
}

TEST(BannerTest, CollapsibleUnitsAskForTheirEdge) {
  struct Case {
    adsdk::AdPosition position;
    std::string extra;
  };
  for (const Case& c : {Case{adsdk::AdPosition::Top, " collapsible=top"},
                        Case{adsdk::AdPosition::Bottom, " collapsible=bottom"},
                        Case{adsdk::AdPosition::TopLeft, ""}}) {
    Runtime rt;
    AdsRig rig;
    rig.configureManager = [&](AdmobManager& m) {
      m._BannerAdUnit[0]._AdPosition = c.position;
      m._BannerAdUnit[0].adSize = _bannerAd::BannerAdSize::collapsible;
    };
    rig.consentSettled = true;
  rig.start(rt);
    rig.manager->Show_BannerAd(0);
    EXPECT_EQ(traced(rt, std::string("load banner ") + AdsRig::kBanner + c.extra), 1);
    // The check above matches a fragment, so for TopLeft it would pass even with an extra at the
    // end of the line. This count makes sure that a corner position adds none.
    EXPECT_EQ(traced(rt, "collapsible"), c.extra.empty() ? 0 : 1);
  }
}

TEST(BannerTest, SizesFollowTheUnitRecord) {
  _bannerAd unit;
  unit.adSize = _bannerAd::BannerAdSize::adaptiveCustomSize_500;
  EXPECT_EQ(unit._AdSize().width, 500);
  EXPECT_EQ(unit._AdSize().kind, adsdk::AdSize::Kind::AnchoredAdaptive);
  unit.adSize = _bannerAd::BannerAdSize::MediumRectangle;
  EXPECT_EQ(unit._AdSize(), adsdk::AdSize::mediumRectangle());
  // The order of steps matters: the unit falls back to the size it worked out last, the medium
  // rectangle. Straight after the first step it would have been the 500 wide adaptive size.
  unit.adSize = static_cast<_bannerAd::BannerAdSize>(42);
  EXPECT_EQ(unit._AdSize(), adsdk::AdSize::mediumRectangle()) << "an unknown size keeps the last one";
}

TEST(BannerTest, DestroyClearsTheUnitAndOutOfRangeIndicesAreIgnored) {
  Runtime rt;
  LogCapture log(rt);
  AdsRig rig;
  rig.configureFacade = [](game::AdsController& ads) { ads.DebugMode = true; };
  rig.consentSettled = true;
  rig.start(rt);
  AdmobManager& m = *rig.manager;
  // Nothing was ever shown in this unit, so the destroy has to cope with a slot that holds no
  // view.
  m.Destroy_BannerAd(3);
  EXPECT_TRUE(log.contains("_Banner Destroy Called"));
  m.Show_BannerAd(2);
  rt.stepSeconds(2.0);
  m.Destroy_BannerAd(2);
  EXPECT_EQ(m._bannerViews[2], nullptr);
  EXPECT_FALSE(m._bannerLoaded[2] || m._bannerShowing[2] || m._bannerShowingForAllADs[2]);
  EXPECT_EQ(visibleBanners(rt), 0);
  // The rig has five units, so 0 to 4 are valid and 5 is the first index past the end.
  for (int bad : {-1, 5, 99}) {
    m.Show_BannerAd(bad);
    m.Hide_BannerAd(bad);
    m.Destroy_BannerAd(bad);
  }
  EXPECT_EQ(traced(rt, "banner created"), 1);
}

// Which banners stay up while a full-screen ad covers the screen.
TEST(BannerTest, PoliciesDuringFullScreenAds) {
  struct Case {
    bool fullScreenPolicy;
    bool topPolicy;
    bool appOpen;
    int visibleDuring;  // of banner 0 (Top) and banner 1 (Bottom)
  };
  // The full-screen policy hides both banners for either kind of ad. The top policy acts for
  // app-open ads alone and takes only banner 0, which leaves 1 visible; during an interstitial it
  // changes nothing, so 2 stay.
  for (const Case& c : {Case{true, false, false, 0}, Case{true, true, true, 0}, Case{false, true, false, 2},
                        Case{false, true, true, 1}, Case{false, false, true, 2}}) {
    Runtime rt;
    AdsRig rig;
    rig.configureManager = [&](AdmobManager& m) {
      m.HideBannerWhenShowingFullScreenAd = c.fullScreenPolicy;
      m.HideTopBannersWhenShowingAppOpen = c.topPolicy;
    };
    rig.start(rt);
    rt.stepSeconds(8.0);
    rig.ads->ShowBannerAd_Admob(0);
    rig.ads->ShowBannerAd_Admob(1);
    rt.stepSeconds(2.0);
    // Both banners must be up beforehand, or the counts during and after the ad would prove
    // nothing about hiding and restoring.
    ASSERT_EQ(visibleBanners(rt), 2);
    if (c.appOpen) {
      rig.manager->ShowAppOpenAdIfAvailable();
    } else {
      rig.ads->ShowInterstitialAd_Admob();
    }
    rt.step();
    ASSERT_TRUE(sdkOf(rt).onScreen().fullScreen);
    EXPECT_EQ(visibleBanners(rt), c.visibleDuring) << c.fullScreenPolicy << c.topPolicy << c.appOpen;
    if (c.fullScreenPolicy) {
      // A hide by the game while the ad is up does not cancel the restore.
      rig.ads->HideBannerAd_Admob(0);
    }
    sdkOf(rt).userClosesFullScreenAd();
    rt.stepFrames(3);
    EXPECT_EQ(visibleBanners(rt), 2) << c.fullScreenPolicy << c.topPolicy << c.appOpen;
  }
}

}  // namespace
