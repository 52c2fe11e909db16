#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "platform/adsdk/consent.h"
#include "platform/adsdk/sdk.h"

namespace tumblo::test {

inline adsdk::Sdk& sdkOf(engine::Runtime& rt) { return adsdk::Sdk::of(rt); }

// The ad facade with its manager, consent component and black backdrop, as
// the start-up scene places them, in a small scene of its own. Scene 0 is an
// empty start-up scene; the rig goes into scene 1 unless asked otherwise, so
// the start-up app-open show stays out of the way.
struct AdsRig {
  game::AdsController* ads = nullptr;
  game::AdmobManager* manager = nullptr;
  adsdk::ConsentController* consent = nullptr;
  engine::GameObject* backdrop = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* panelBackground = nullptr;
  engine::Text* display = nullptr;

  // Designer data before anything wakes.
  std::function<void(game::AdmobManager&)> configureManager;
  std::function<void(game::AdsController&)> configureFacade;
  int sceneIndex = 1;
  int banners = 5;
  // A player whose consent was settled in an earlier run (no consent
  // needed): ads may be requested from the first frame.
  bool consentSettled = false;

  static inline const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
  static inline const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";
  static inline const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";
  static inline const char* kRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
  static inline const char* kAppOpen = "ca-app-pub-3940256099942544/9257395921";

  void build(engine::Scene& scene) {
    engine::GameObject& root = scene.createObject("AdsController");
    manager = &scene.createObject("AdmobManager", &root.transform()).addComponent<game::AdmobManager>();
    consent = &scene.createObject("Consent", &root.transform()).addComponent<adsdk::ConsentController>();
    backdrop = &scene.createObject("BlackBackground", &root.transform());
    backdrop->setActive(false);
    panel = &scene.createObject("TimerPanel", &root.transform());
    panelBackground = &scene.createObject("TimerBackground", &root.transform());
    panelBackground->setActive(false);
    display = &scene.createObject("Countdown", &panel->transform()).addComponent<engine::Text>();
    ads = &root.addComponent<game::AdsController>();
    ads->_admobManager = *manager;
    ads->BlackBackgroundImage = *backdrop;
    ads->adPriority = {game::AdNetwork::AdMob};
    ads->_LoadingAdStuff._Timer_Panel = *panel;
    ads->_LoadingAdStuff._BackGround = *panelBackground;
    ads->_LoadingAdStuff._CountdownDisplay = *display;
    manager->_consentController = *consent;
    for (int i = 0; i < banners; ++i) {
      game::_bannerAd unit;
      unit.ANDROID = "banner-" + std::to_string(i);
      unit._AdPosition = i % 2 == 0 ? adsdk::AdPosition::Top : adsdk::AdPosition::Bottom;
      manager->_BannerAdUnit.push_back(unit);
    }
    manager->_InterstitialAdUnit = {{"interstitial-0", ""}};
    manager->_RewardedAdUnit = {{"rewarded-0", ""}};
    manager->_RewardedInterstitalAdUnit = {{"rewarded-inter-0", ""}};
    manager->_AppOpenAdUnit = {"app-open-0", ""};
    if (configureManager) configureManager(*manager);
    if (configureFacade) configureFacade(*ads);
  }

  // Registers the scenes and loads the rig's one; the facade wakes and
  // starts the manager.
  void start(engine::Runtime& rt) {
    const std::function<void(engine::Scene&)> builder = [this](engine::Scene& s) { build(s); };
    const std::function<void(engine::Scene&)> empty = [](engine::Scene&) {};
    rt.scenes().registerScene({"Start", 0, sceneIndex == 0 ? builder : empty});
    rt.scenes().registerScene({"Main_Menu", 1, sceneIndex == 1 ? builder : empty});
    if (consentSettled) sdkOf(rt).consent().setStatus(adsdk::ConsentStatus::NotRequired);
    rt.scenes().loadNow(sceneIndex);
  }
};

// SDK trace lines containing `fragment`.
inline int traced(engine::Runtime& rt, const std::string& fragment) {
  const auto& log = sdkOf(rt).eventLog();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
    return line.find(fragment) != std::string::npos;
  }));
}

}  // namespace tumblo::test
