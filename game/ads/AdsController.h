#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "game/ads/AdNetwork.h"
#include "game/ads/_loadingAdStuff.h"

namespace game {

class AdmobManager;

// The one component through which the game asks for ads. Screens test
// Instance first and skip their request when no facade exists (a scene
// started on its own). It starts the ad manager, owns the ads-removed state,
// offers one family of operations per network (AdMob works; MAX and the
// spare network are absent) and priority-ordered "_All" operations, and
// covers the game with a black backdrop while a full-screen ad is up.
//
// AdsController.cpp: start-up, AdMob, priority selection, removal.
// AdsControllerCountdowns.cpp: the loading operations and their countdowns.
// AdsControllerOtherNetworks.cpp: the MAX and spare-network families.
class AdsController : public engine::Behaviour {
 public:
  using Action = std::function<void()>;

  static engine::Ref<AdsController> Instance;

  bool TestMode = true;
  bool DebugMode = false;
  engine::Ref<AdmobManager> _admobManager;
  bool isAdMobActive = false;
  bool isSpareAdsActive = false;
  bool isMaxActive = false;
  std::vector<AdNetwork> adPriority;
  _loadingAdStuff _LoadingAdStuff;
  bool _adsRemoved = false;
  engine::Ref<engine::GameObject> BlackBackgroundImage;

  void awake() override;
  void onEnable() override;
  void start() override;

  // --- AdMob
  void ShowBannerAd_Admob(int index);
  void HideBannerAd_Admob(int index);
  void HideAllBanners_Admob();
  void DestroyBannerAd_Admob(int index);
  void ShowInterstitialAd_Admob();
  void ShowRewardedAd_Admob(Action _reward);
  void ShowRewardedAd_Admob(Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Admob(Action _reward);
  void ShowRewardedInterstitialAd_Admob(Action _reward, Action _failed);
  void Test_ShowReward_Admob();
  void Test_ShowRewardInter_Admob();

  // --- AdMob loading operations (countdown first)
  void ShowInterstitialAd_Loading_Admob();
  void ShowRewardedAd_Loading_Admob(Action _reward);
  void ShowRewardedAd_Loading_Admob(Action _reward, Action _failed);
  void ShowRewardedInterstitial_Loading_Admob(Action _reward);
  void ShowRewardedInterstitial_Loading_Admob(Action _reward, Action _failed);
  void Test_ShowRewardLoading_Admob();
  void Test_ShowRewardInterLoading_Admob();

  // --- MAX: not part of the game; every call only says so
  void ShowBannerAd_Max(int index);
  void HideBannerAd_Max(int index);
  void HideAllBanners_Max();
  void ShowInterstitialAd_Max();
  void ShowInterstitialAd_Loading_Max();
  void ShowRewardedAd_Max(Action _reward);
  void ShowRewardedAd_Max(Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Max(Action _reward, Action _failed);
  void ShowRewardedAd_Loading_Max(int index, Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Max(Action _reward);
  void ShowRewardedInterstitialAd_Max(Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Max(int index, Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Loading_Max(int index, Action _reward, Action _failed);
  void Test_ShowReward_Max();
  void Test_ShowRewardedAd_Loading_Max();
  void Test_ShowRewardedInsterstitialAd_Max();
  void ShowDebugger_Max();

  // --- the spare network: empty
  void ShowBannerAd_SpareAds(int index);
  void HideBannerAd_SpareAds(int index);
  void HideAllBanners_SpareAds();
  void DestroyBannerAd_SpareAds(int index);
  void ShowInterstitialAd_SpareAds();
  void ShowInterstitialAd_Loading_SpareAds();
  void ShowRewardedAd_SpareAds(Action _reward);
  void ShowRewardedAd_SpareAds(Action _reward, Action _failed);
  void ShowRewardedAd_Loading_SpareAds(Action _reward, Action _failed);
  void Test_ShowReward_SpareAds();
  void Test_ShowRewardedAd_Loading_SpareAds();

  // --- network-independent
  void RemoveAds();
  void HideAllBanners_ALL();
  void ShowInterstitialAd_All();
  void ShowRewardedAd_All(Action reward, Action failed);
  void ShowRewardedInterstitialAd_All(Action reward, Action failed);
  void Test_ShowReward_All();
  void Test_ShowRewardedInsterstitialAd_All();
  void ShowInterstitialAd_Loading_All();
  void ShowRewardedAd_Loading_All(Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Loading_All(Action _reward, Action _failed);
  void Test_ShowRewardedAd_Loading_All();
  void scenechange();

 private:
  void PrintStatus(const std::string& message, bool errorLog = false) const;
  // The ads-removed gate: true (after saying so) when ads are removed.
  bool gated() const;
  // The ad manager; null, with one line, when the scene left it unset.
  AdmobManager* manager() const;
  // One of the facade's own operations as an action that outlives nothing.
  Action bound(void (AdsController::*method)());
  void walkPriority(const std::function<bool(const AdmobManager&)>& tryAdMob);
  void HideActiveBanners_All();
  void ShowActiveBanners_All();

  void ShowInterstitial_Admob(int index);
  void ShowRewardedAd_Admob(int index, Action _reward, Action _failed);
  void ShowRewardedInterstitialAd_Admob(int index, Action _reward, Action _failed);
  void ShowInterstitial_Loading_Admob(int index);
  void ShowRewarded_Loading_Admob(int index, Action _reward, Action _failed);
  void ShowRewardedInterstitial_Loading_Admob(int index, Action _reward, Action _failed);

  void Test_Reward();
  void Test_Reward_All();
  void Test_Reward_Max();
  void MaxAbsent() const;

  // What tells the countdowns apart; the skeleton is shared.
  struct CountdownPlan {
    bool admob = false;            // remembers the time scale and keeps a pause
    std::function<void()> prepare;  // the loads asked for at the start
    std::function<bool()> loaded;   // the awaited ad has loaded
    std::function<void()> finish;   // the show tried at the end
  };
  engine::Sequence RunCountdown(CountdownPlan plan);
  engine::Sequence Countdown_Admob(int index);
  engine::Sequence Countdown_Admob(int index, Action _reward, Action _failed);
  engine::Sequence Countdown_Admob_RewardedInterstitial(int index, Action _reward, Action _failed);
  engine::Sequence CountdownInterstitial_All();
  engine::Sequence CountdownRewarded_All(Action _reward, Action _failed);
  engine::Sequence CountdownRewardedInterstitial_All(Action _reward, Action _failed);
};

}  // namespace game
