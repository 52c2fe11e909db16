// The ad pieces the "Main_Menu" scene carries: the garage's watch-an-ad
// button waits for the rewarded interstitial it shows, and the developers' test panel is there
// only when the content asks for it.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/store/prefs.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "game/ads/RewardReadyCheck.h"
#include "game/ads/Testingads.h"
#include "game/ads/ads_rig.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"
#include "support/temp_dir.h"

namespace {

using engine::GameObject;
using tumblo::test::AdsRig;
using tumblo::test::sdkOf;

class MenuSceneAdsTest : public ::testing::Test {
 protected:
  // The facade starts in a scene of its own (kept across loads) with its
  // rewarded unit unfilled; then the shipped menu loads.
  void start(bool testPanel) {
    ASSERT_TRUE(rt.prefs().open(dir.path()));
    engine::Prefs::setInt("Profilee", 1);  // a returning player lands on the title screen
    auto loaded = scenes::loadContent(scenes::defaultContentFile());
    ASSERT_TRUE(loaded.content);
    loaded.content->ads.testPanel = testPanel;
    scenes::registerGameScenes(rt, scenes::makeAssets(std::move(*loaded.content)));
    rig.configureFacade = [](game::AdsController& ads) { ads.TestMode = false; };
    rt.scenes().registerScene({"AdsStart", 3, [this](engine::Scene& s) { rig.build(s); }});
    sdkOf(rt).forceNextLoad("rewarded-inter-0", adsdk::LoadOutcome::NoFill);
    rt.scenes().loadNow("AdsStart");
    rt.stepSeconds(6.0);
    ASSERT_FALSE(game::AdmobManager::IsLoaded(rig.manager->_rewardedInterstitialAd, 0));
    rt.scenes().loadNow(scenes::kMenuScene);
    rt.stepFrames(2);
  }

  bool press(const std::string& binding) {
    std::string error;
    const bool ok = engine::clickButton(binding, &error);
    EXPECT_TRUE(ok) << error;
    rt.step();
    return ok;
  }

  tumblo::test::TempDir dir{"tumblo-menu-ads"};
  engine::Runtime rt;
  AdsRig rig;
};

TEST_F(MenuSceneAdsTest, TheUnlockButtonShowsOnlyOnceARewardedInterstitialIsReady) {
  start(false);
  ASSERT_TRUE(press("Main_Menu_Buttons:start"));
  rt.stepSeconds(6.0);  // the interstitial the button asks for covers the garage first
  GameObject* unlock = rt.scenes().activeScene().find("Canvas/Vehicle_Selection_Panel/Unlock");
  ASSERT_NE(unlock, nullptr);
  EXPECT_NE(unlock->getComponent<game::RewardReadyCheck>(), nullptr);
  EXPECT_FALSE(unlock->activeSelf()) << "the starter truck is owned";
  ASSERT_TRUE(press("Vehicle_Selection:1"));
  rt.step();  // the garage's buttons follow the next frame

  auto* button = unlock->getComponent<engine::Button>();
  GameObject& label = unlock->transform().getChild(0)->gameObject();
  ASSERT_TRUE(unlock->activeInHierarchy());
  EXPECT_FALSE(button->interactable());
  EXPECT_FALSE(label.activeSelf()) << "its caption is hidden while no ad is ready";
  rt.stepSeconds(5.0);
  ASSERT_TRUE(game::AdmobManager::IsReady(rig.manager->_rewardedAd, 0));
  EXPECT_FALSE(button->interactable()) << "a rewarded ad is not what the button shows";

  rig.manager->RequestAndLoadRewarded_InterstitalAd(0);
  rt.stepSeconds(1.5);
  ASSERT_TRUE(game::AdmobManager::IsReady(rig.manager->_rewardedInterstitialAd, 0));
  rt.stepSeconds(2.0);  // the next test, at most two seconds on
  EXPECT_TRUE(button->interactable());
  EXPECT_TRUE(label.activeSelf());
  EXPECT_NE(engine::findButton("RewardAdShowvehicles"), nullptr);
}

TEST_F(MenuSceneAdsTest, TheAdTestPanelIsAbsentByDefault) {
  start(false);
  EXPECT_EQ(rt.scenes().activeScene().find("Canvas/Testingads"), nullptr);
}

TEST_F(MenuSceneAdsTest, WithTheFlagTheAdTestPanelButtonsReachTheFacade) {
  start(true);
  GameObject* panel = rt.scenes().activeScene().find("Canvas/Testingads");
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->getComponent<game::Testingads>(), nullptr);
  rt.stepSeconds(2.0);
  const auto banner0Shown = [&] {
    for (const auto& b : sdkOf(rt).onScreen().banners) {
      if (b.unitId == "banner-0") return true;
    }
    return false;
  };
  ASSERT_TRUE(banner0Shown()) << "the menu's own banner";
  ASSERT_TRUE(press("HideBanner_Admob:0"));
  EXPECT_FALSE(banner0Shown());
  ASSERT_TRUE(press("ShowBanner_Admob:0"));
  EXPECT_TRUE(banner0Shown());
}

}  // namespace
