// What the menu and the level ask of the ads, seen where a player would see
// it: the simulated ad service's screen. The facade with its manager lives in
// the start-up scene and is kept across loads, as in the game.
#include <set>
#include <string>

#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "game/ads/ads_rig.h"
#include "game/menu/Main_Menu.h"
#include "game/startup/splash.h"
#include "game/gameplay/gameplay_fixture.h"

namespace {

using engine::GameObject;
using tumblo::test::AdsRig;
using tumblo::test::sdkOf;
using tumblo::test::traced;

// Builds the expected set of unit ids: banners("2", "3") is {"banner-2", "banner-3"}, while
// banners("4") holds a single id.
std::set<std::string> banners(const std::string& a, const std::string& b = "") {
  std::set<std::string> out{"banner-" + a};
  if (!b.empty()) out.insert("banner-" + b);
  return out;
}

// Runs the start-up, menu and level scenes over one runtime, with the ad rig built in the first.
// The runtime, the preference directory, the level builder and gm come from the gameplay fixture.
// Each test calls startUp first, as it registers the scenes and leaves an interstitial loaded.
class AdsScreenRequests : public gameplay_test::GameplayFixture {
 protected:
  void startUp() {
    ASSERT_TRUE(rt.prefs().open(dir.path()));
    rig.configureFacade = [](game::AdsController& ads) { ads.TestMode = false; };  // one id per unit
    // A builder runs at each load of its scene. The rig is built with Start, which is loaded just
    // once, so the scenes that follow share one facade and manager.
    rt.scenes().registerScene({"Start", 0, [this](engine::Scene& s) { rig.build(s); }});
    rt.scenes().registerScene({"Main_Menu", 1, [this](engine::Scene& s) { buildMenu(s); }});
    rt.scenes().registerScene({"Game_Play", 2, [this](engine::Scene& s) { buildScene(s); }});
    rt.scenes().loadNow("Start");
    rt.stepSeconds(8.0);  // initialised and preloaded
    // While one full-screen ad is up the manager refuses others, so the interstitials under test
    // could not appear before this one is closed.
    closeFullScreen();    // the start-up app-open ad
    ASSERT_TRUE(interstitialReady());
  }

  // A menu with just what its start and level choice touch.
  void buildMenu(engine::Scene& s) {
    // Assigned anew on each load of the menu, so the pointer refers to the newest one. The test
    // that goes back to the menu builds it twice.
    menu = &s.createObject("Main_Menu").addComponent<game::Main_Menu>();
    menu->Is_Level_locked = false;
    menu->Is_Vehilces_Locked = false;
    menu->Environmnt = s.createObject("Environmnt");
    GameObject& loading = s.createObject("Loading_Panel");
    loading.setActive(false);
    menu->Loading_Panel = loading;
    menu->loadingLogo = s.createObject("loadingLogo", &loading.transform()).addComponent<engine::Image>();
  }

  std::set<std::string> visibleBanners() {
    // Collected in a set, so the order in which the screen lists its banners does not matter.
    std::set<std::string> out;
    for (const auto& b : sdkOf(rt).onScreen().banners) out.insert(b.unitId);
    return out;
  }
  bool interstitialUp() {
    const auto screen = sdkOf(rt).onScreen();
    return screen.fullScreen && screen.fullScreen->format == adsdk::Format::Interstitial;
  }
  bool interstitialReady() { return game::AdmobManager::IsReady(rig.manager->_interstitialAd, 0); }
  // A running total since the runtime started, so an unchanged number between two checks means
  // that no further interstitial was shown.
  int interstitialShows() { return traced(rt, "showing interstitial"); }
  // The player closes the ad; closing loads the next one.
  void closeFullScreen() {
    // The two seconds pass even when there is nothing to close. After them the tests expect the
    // next interstitial to be ready.
    if (sdkOf(rt).onScreen().fullScreen) sdkOf(rt).userClosesFullScreenAd();
    rt.stepSeconds(2.0);
  }
  const std::string& sceneName() { return rt.scenes().activeScene().name(); }

  AdsRig rig;
  game::Main_Menu* menu = nullptr;
};

TEST_F(AdsScreenRequests, TheSplashInterstitialComesOnTheFirstMenuStartOnly) {
  startUp();
  GameObject::create("splash").addComponent<game::splash>();
  // Two of the four seconds go to the splash; the rest lets the menu start and its banners and
  // interstitial come up.
  rt.stepSeconds(4.0);  // the splash opens the menu after 2 s
  ASSERT_EQ(sceneName(), "Main_Menu");
  EXPECT_TRUE(interstitialUp()) << "asked for on the first start after the splash";
  EXPECT_EQ(interstitialShows(), 1);
  EXPECT_EQ(visibleBanners(), banners("0", "1"));
  closeFullScreen();

  ASSERT_TRUE(interstitialReady());
  // The choice leads first to an interstitial over banners 2 and 3. The level with banner 4 alone
  // is checked 6 s later, after the ad has been closed.
  menu->LevelSelect(0);
  rt.stepSeconds(2.0);
  EXPECT_TRUE(interstitialUp()) << "choosing a level asks for one";
  EXPECT_EQ(interstitialShows(), 2);
  EXPECT_EQ(visibleBanners(), banners("2", "3"));
  closeFullScreen();
  rt.stepSeconds(2.0);
  ASSERT_EQ(sceneName(), "Game_Play");
  EXPECT_EQ(visibleBanners(), banners("4"));

  ASSERT_TRUE(interstitialReady()) << "an ad is there to be shown, were it asked for";
  // Going home puts back banners 0 and 1 as on the first start, but the total of interstitials has
  // to stay at 2.
  gm->GP_Buttons_Fun("Home");
  rt.stepSeconds(2.0);
  ASSERT_EQ(sceneName(), "Main_Menu");
  EXPECT_FALSE(interstitialUp()) << "a return from a level asks for none";
  EXPECT_EQ(interstitialShows(), 2);
  EXPECT_EQ(visibleBanners(), banners("0", "1"));
}

enum class EndFlow { Complete, Failed, Pause };

// WithParamInterface adds only the parameter, because the base is already a testing::Test;
// TestWithParam would bring in a second one.
class AdsScreenRequestsEnd : public AdsScreenRequests, public testing::WithParamInterface<EndFlow> {};

TEST_P(AdsScreenRequestsEnd, EndOfPlayPanelsAskForBannersTwoAndThreeAndAnInterstitial) {
  startUp();
  // Goes straight to the level, past splash and menu, so the interstitial total is still 0 when
  // the panel opens and 1 afterwards.
  rt.scenes().loadNow("Game_Play");
  rt.stepSeconds(options.cutSeconds + 1.5);  // the cut scene is over: driving
  EXPECT_EQ(visibleBanners(), banners("4"));
  EXPECT_EQ(interstitialShows(), 0);

  switch (GetParam()) {
    case EndFlow::Complete: gm->Complete_Fun(); break;
    case EndFlow::Failed: gm->Faild_Fun(); break;
    case EndFlow::Pause: gm->Paused_Fun(); break;
  }
  rt.stepSeconds(1.5);
  EXPECT_TRUE(interstitialUp());
  EXPECT_EQ(interstitialShows(), 1);
  EXPECT_EQ(visibleBanners(), banners("2", "3"));
  // Closing the ad must not bring back the driving banner; for a paused level that takes the
  // Resume below.
  closeFullScreen();
  EXPECT_EQ(visibleBanners(), banners("2", "3")) << "the panel's banners stay after the ad";

  // Of the three flows only the pause is resumed here, so the way back to banner 4 is checked for
  // it alone.
  if (GetParam() == EndFlow::Pause) {
    gm->GP_Buttons_Fun("Resume");
    rt.stepSeconds(1.5);
    EXPECT_EQ(visibleBanners(), banners("4")) << "back to driving";
    EXPECT_EQ(interstitialShows(), 1) << "resuming asks for no interstitial";
  }
}

// Runs the test once for each value. In the test names /0 is Complete, /1 is Failed and /2 is
// Pause, so a change of order here renames them.
INSTANTIATE_TEST_SUITE_P(AdsScreenRequests, AdsScreenRequestsEnd,
                         testing::Values(EndFlow::Complete, EndFlow::Failed, EndFlow::Pause));

}  // namespace
