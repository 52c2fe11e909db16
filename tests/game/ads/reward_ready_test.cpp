/*
 * Checks when a button tied to a rewarded ad becomes usable, and what the ad test panel logs for
 * earned and unearned rewards. RewardReadyCheck looks for the ad when its object is activated and
 * again later in real time, so the first test steps around those moments. There the rewarded slot
 * is kept empty by a forced no-fill and filled only by a request from the test.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "game/ads/RewardReadyCheck.h"
#include "game/ads/Testingads.h"
#include "game/ads/ads_rig.h"
#include "support/log_capture.h"

using engine::GameObject;
using engine::Runtime;
using tumblo::test::AdsRig;
using tumblo::test::LogCapture;
using tumblo::test::sdkOf;

namespace {

// A facade whose rewarded unit loads only when asked, at once.
void startWithoutRewarded(Runtime& rt, AdsRig& rig) {
  adsdk::Profile profile;
  profile.format(adsdk::Format::Rewarded).loadLatency = {0.0, 0.0};
  sdkOf(rt).setProfile(profile);
  // Has to be in place before the start, because the first rewarded load follows from it. That
  // load fails, and after six seconds the slot is still empty, so the later request is what fills
  // it.
  sdkOf(rt).forceNextLoad("rewarded-0", adsdk::LoadOutcome::NoFill);
  rig.configureFacade = [](game::AdsController& ads) { ads.TestMode = false; };
  rig.start(rt);
  rt.stepSeconds(6.0);
  ASSERT_FALSE(game::AdmobManager::IsLoaded(rig.manager->_rewardedAd, 0));
}

TEST(AdsRewardReadyTest, ButtonWaitsForTheTestAfterTheAdLoads) {
  Runtime rt;
  AdsRig rig;
  startWithoutRewarded(rt, rig);
  GameObject& buttonObject = GameObject::create("Unlock");
  // Inactive until the button and its children exist, because the check takes its first look on
  // activation, within setActive itself.
  buttonObject.setActive(false);
  auto& button = buttonObject.addComponent<engine::Button>();
  GameObject& label = GameObject::create("Label", &buttonObject.transform());
  GameObject& icon = GameObject::create("Icon", &label.transform());
  icon.setActive(false);
  buttonObject.addComponent<game::RewardReadyCheck>();
  engine::Time::setTimeScale(0.0f);  // polling runs in real time
  buttonObject.setActive(true);
  EXPECT_FALSE(button.interactable());
  EXPECT_FALSE(label.activeSelf());

  // Counted from activation, the load is asked for at 2.95 s, the ad is ready by 3.05 s, the
  // button is still off at 3.90 s and on by 4.00 s.
  rt.stepSeconds(2.95);
  rig.manager->RequestAndLoadRewardedAd(0);
  rt.stepSeconds(0.1);
  ASSERT_TRUE(game::AdmobManager::IsReady(rig.manager->_rewardedAd, 0));
  rt.stepSeconds(0.85);
  EXPECT_FALSE(button.interactable()) << "the ad came at 3 s; the next test is at 4 s";
  rt.stepSeconds(0.1);
  EXPECT_TRUE(button.interactable());
  EXPECT_TRUE(label.activeSelf());
  EXPECT_TRUE(icon.activeSelf()) << "children left inactive by the designer are shown too";

  buttonObject.setActive(false);
  buttonObject.setActive(true);
  EXPECT_TRUE(button.interactable()) << "a ready ad enables the button in the activation frame";
}

TEST(AdsRewardReadyTest, WithoutAFacadeTheButtonStaysOffAndAChildlessButtonKeepsItsLook) {
  Runtime rt;
  // No rig is built here, so there is no ad to find. Without children there is nothing to hide,
  // and the object itself must stay active.
  GameObject& buttonObject = GameObject::create("Unlock");
  auto& button = buttonObject.addComponent<engine::Button>();
  buttonObject.addComponent<game::RewardReadyCheck>();
  rt.stepSeconds(5.0);
  EXPECT_FALSE(button.interactable());
  EXPECT_TRUE(buttonObject.activeSelf());
}

TEST(AdsTestPanelTest, RewardedHandlersLogOnlyWhenTheRewardIsEarned) {
  Runtime rt;
  LogCapture log(rt);
  AdsRig rig;
  rig.start(rt);
  rt.stepSeconds(8.0);
  auto& panel = GameObject::create("Testingads").addComponent<game::Testingads>();
  // The early close comes first because the log keeps its lines: once REWARDED is in it, its
  // absence could no longer be checked.
  sdkOf(rt).forceNextShow(AdsRig::kRewardedInterstitial, adsdk::ShowOutcome::ClosedEarly);
  panel.ShowRewardedInterstitial_Admob();
  rt.stepSeconds(12.0);
  EXPECT_FALSE(log.contains("REWARDED"));
  panel.ShowRewarded_Admob();
  rt.stepSeconds(16.0);
  EXPECT_TRUE(log.contains("REWARDED"));
  panel.ShowBanner_Admob(0);
  rt.stepSeconds(2.0);
  EXPECT_EQ(sdkOf(rt).onScreen().banners.size(), 1u);
}

}  // namespace
