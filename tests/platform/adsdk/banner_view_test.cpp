/*
 * The tests drive banner views through the simulated ad SDK: create a view, request an ad, step
 * past the load delay, then compare the recorded callbacks and the banners the SDK reports on
 * screen. The quick profile fills a request after exactly half a second, which makes the order and
 * the timing predictable. Loading and visibility are separate states of a view, and several tests
 * change one while the other is pending. The size and position tests check the layout arithmetic
 * on a known screen.
 */
#include <gtest/gtest.h>

#include "adsdk_test_support.h"
#include "platform/adsdk/banner_view.h"

namespace {

using namespace adsdk;
using namespace adsdk_test;

// Writes each callback as a short word in the order it ran. The handlers hold a pointer to the
// recorder, so it must stay in place for as long as the view can raise events.
struct BannerRecorder {
  explicit BannerRecorder(BannerView& view) {
    view.onBannerAdLoaded += [this] { events.push_back("loaded"); };
    view.onBannerAdLoadFailed += [this](const LoadAdError& e) { events.push_back("failed: " + e.getMessage()); };
    view.onAdImpressionRecorded += [this] { events.push_back("impression"); };
    view.onAdPaid += [this](std::optional<AdValue> v) { events.push_back(v ? "paid" : "paid none"); };
    view.onAdClicked += [this] { events.push_back("clicked"); };
  }
  std::vector<std::string> events;
};

// Follows one view through its life. A view is visible by default, so loading alone brings it on
// screen together with its impression and paid events. After destroy(), neither show() nor a new
// load has any effect.
TEST(AdSdkBannerTest, ANewViewShowsItselfOnceLoadedAndShowHideNeverReload) {
  engine::Runtime rt;
  Sdk& sdk = sdkFor(rt);
  auto view = BannerView::create(kUnit, AdSize::banner(), AdPosition::Bottom);
  BannerRecorder rec(*view);
  view->loadAd({});
  rt.step();
  // One frame is far short of the half-second load, so nothing may be drawn yet.
  EXPECT_TRUE(sdk.onScreen().banners.empty());
  rt.stepSeconds(0.6);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "impression", "paid"}));
  ASSERT_EQ(sdk.onScreen().banners.size(), 1u);
  EXPECT_EQ(sdk.onScreen().banners[0].unitId, kUnit);
  EXPECT_TRUE(view->getResponseInfo().has_value());

  view->hide();
  EXPECT_TRUE(sdk.onScreen().banners.empty());
  view->show();
  // Two seconds would be enough for another load to finish, so an unchanged event count proves
  // that show() did not start one.
  rt.stepSeconds(2.0);
  EXPECT_EQ(sdk.onScreen().banners.size(), 1u);
  EXPECT_EQ(rec.events.size(), 3u) << "show and hide raise nothing and load nothing";

  view->destroy();
  EXPECT_TRUE(sdk.onScreen().banners.empty());
  view->show();
  view->loadAd({});
  rt.stepSeconds(2.0);
  EXPECT_EQ(rec.events.size(), 3u);
}

// The load completes while the view is hidden, but the impression and paid events wait until the
// banner is really shown.
TEST(AdSdkBannerTest, HiddenWhileLoadingStaysHiddenAndCountsItsImpressionWhenShown) {
  engine::Runtime rt;
  Sdk& sdk = sdkFor(rt);
  auto view = BannerView::create(kUnit, AdSize::banner(), AdPosition::Top);
  BannerRecorder rec(*view);
  view->loadAd({});
  // Called while the request is still under way; finishing the load must not make the view visible
  // again.
  view->hide();
  rt.stepSeconds(1.0);
  EXPECT_EQ(rec.events, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(view->isLoaded());
  EXPECT_TRUE(sdk.onScreen().banners.empty());
  view->show();
  rt.stepFrames(2);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "impression", "paid"}));
  EXPECT_EQ(sdk.onScreen().banners.size(), 1u);
}

TEST(AdSdkBannerTest, FailedLoadRaisesLoadFailedOnceAndDrawsNothing) {
  engine::Runtime rt;
  Profile profile = quickProfile();
  // A fill rate of zero makes each banner request fail, so the result does not depend on chance.
  profile.format(Format::Banner).fillRate = 0.0;
  Sdk& sdk = sdkFor(rt, profile);
  auto view = BannerView::create(kUnit, AdSize::banner(), AdPosition::Bottom);
  BannerRecorder rec(*view);
  view->loadAd({});
  rt.stepSeconds(2.0);
  EXPECT_EQ(rec.events, std::vector<std::string>{"failed: No fill."});
  EXPECT_FALSE(view->isLoaded());
  EXPECT_TRUE(sdk.onScreen().banners.empty());
}

// Sizes are resolved when the view is created, with no load needed. The full-width size takes
// whole units: 1080 / 2.75 is about 392.7, which becomes 392.
TEST(AdSdkBannerTest, SizesResolveToPixelsOnTheDeviceScreen) {
  struct Case {
    AdSize size;
    int widthDp;
    int heightDp;
  };
  // A 1080 x 2340 portrait screen at 2.75 px per unit is 392 units wide.
  const Case cases[] = {
      {AdSize::banner(), 320, 50},
      {AdSize::mediumRectangle(), 300, 250},
      {AdSize::iabBanner(), 468, 60},
      {AdSize::leaderboard(), 728, 90},
      {AdSize::currentOrientationAnchoredAdaptive(AdSize::kFullWidth), 392, 61},
      {AdSize::currentOrientationAnchoredAdaptive(500), 500, 78},
      {AdSize::anchoredAdaptive(Orientation::Landscape, 500), 500, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.widthDp) + "x" + std::to_string(c.heightDp));
    engine::Runtime rt;
    sdkFor(rt);
    auto view = BannerView::create(kUnit, c.size, AdPosition::Bottom);
    EXPECT_EQ(view->size().width, c.widthDp);
    EXPECT_EQ(view->size().height, c.heightDp);
    // Pixels come from the whole units: 392 units give 1078 pixels and not the full 1080, and a
    // height of 50 gives 137.5, unrounded.
    EXPECT_FLOAT_EQ(view->getWidthInPixels(), c.widthDp * 2.75f);
    EXPECT_FLOAT_EQ(view->getHeightInPixels(), c.heightDp * 2.75f);
  }
}

// Centring halves the free space, (400 - 100) / 2 = 150 across and (800 - 20) / 2 = 390 down. The
// bottom edge puts the top of the banner at 800 - 20 = 780.
TEST(AdSdkBannerTest, PositionsPlaceTheBannerOnTheScreen) {
  struct Case {
    AdPosition position;
    float x, y;
  };
  // 100 x 20 units at density 1 on a 400 x 800 screen.
  const Case cases[] = {
      {AdPosition::Top, 150, 0},          {AdPosition::Bottom, 150, 780},
      {AdPosition::TopLeft, 0, 0},        {AdPosition::TopRight, 300, 0},
      {AdPosition::BottomLeft, 0, 780},   {AdPosition::BottomRight, 300, 780},
      {AdPosition::Center, 150, 390},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.position));
    engine::Runtime rt;
    Sdk& sdk = sdkFor(rt);
    // Set before the view is created; at density 1 units and pixels are the same, so the expected
    // numbers need no conversion.
    sdk.setScreen({400, 800, 1.0f});
    auto view = BannerView::create(kUnit, AdSize{AdSize::Kind::Custom, 100, 20}, c.position);
    view->loadAd({});
    rt.stepSeconds(1.0);
    const auto banners = sdk.onScreen().banners;
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].position, c.position);
    EXPECT_FLOAT_EQ(banners[0].x, c.x);
    EXPECT_FLOAT_EQ(banners[0].y, c.y);
    EXPECT_FLOAT_EQ(banners[0].width, 100);
    EXPECT_FLOAT_EQ(banners[0].height, 20);
  }
}

// The extra travels with the request and reappears on the banner. The ad fills at 0.5 s, is still
// expanded at 1 s and has folded by 5 s.
TEST(AdSdkBannerTest, CollapsibleBannerOpensExpandedThenFoldsUp) {
  engine::Runtime rt;
  Sdk& sdk = sdkFor(rt);
  auto view = BannerView::create(kUnit, AdSize::banner(), AdPosition::Bottom);
  view->loadAd(AdRequest{}.addExtra("collapsible", "bottom"));
  EXPECT_EQ(view->lastRequest().extras.at("collapsible"), "bottom");
  rt.stepSeconds(1.0);
  auto banners = sdk.onScreen().banners;
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].collapsible, "bottom");
  EXPECT_TRUE(banners[0].expanded);
  rt.stepSeconds(4.0);
  // Asks the SDK again, because the earlier list is a copy and would still say expanded.
  EXPECT_FALSE(sdk.onScreen().banners[0].expanded);
}

// The forced error belongs to the first request, which is replaced at 0.25 s, halfway through its
// half-second load. Its failure must not be reported; the second request fills normally at about
// 0.75 s and raises one set of events.
TEST(AdSdkBannerTest, ALaterLoadReplacesOneInFlight) {
  engine::Runtime rt;
  Sdk& sdk = sdkFor(rt);
  auto view = BannerView::create(kUnit, AdSize::banner(), AdPosition::Bottom);
  BannerRecorder rec(*view);
  sdk.forceNextLoad(kUnit, LoadOutcome::Error);
  view->loadAd({});
  rt.stepSeconds(0.25);
  view->loadAd({});
  rt.stepSeconds(1.0);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "impression", "paid"}));
}

}  // namespace
