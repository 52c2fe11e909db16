#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/time.h"
#include "engine/ref.h"
#include "engine/ui/event.h"
#include "game/ads/AdUnit.h"
#include "game/ads/_bannerAd.h"
#include "game/common/Guard.h"
#include "platform/adsdk/banner_view.h"
#include "platform/adsdk/consent.h"
#include "platform/adsdk/event.h"
#include "platform/adsdk/full_screen_ad.h"

namespace game {

class AdmobFullScreen;

// The one component that talks to the ad SDK. The facade starts it and routes
// every request to it by unit index. The work is split by format:
// AdmobManager.cpp (start-up, consent, unit tables, preload),
// AdmobManagerBanners.cpp, AdmobFullScreen (interstitial, rewarded, rewarded
// interstitial) and AdmobManagerAppOpen.cpp.
class AdmobManager : public engine::Behaviour {
 public:
  using Clock = std::chrono::system_clock;
  using Action = std::function<void()>;

  engine::Ref<adsdk::ConsentController> _consentController;  // designer-set, required
  engine::Event<> FullScreenAd_Shown;   // a full-screen ad of any format goes up
  engine::Event<> FullScreenAd_Closed;  // it went away or failed to show
  bool _UseRemoteConfig = false;
  bool _TestMode = true;  // written by the facade before StartFunctions
  // "if value = false,minimum ram limited check will be neglected"
  bool StopShowingAdsOnLowEndDevices = false;
  std::int32_t minRamSize_GB = 1;  // whole gigabytes of 1024 MB
  float deviceRam = 0;             // MB, measured at start-up
  bool lowRam = false;             // no ad work at all for the rest of the run
  // SDK initialisation: no value = not started or failed, false = running, true = done.
  static std::optional<bool> _isInitialized;
  // "Warning:Keeping it true,may cause Match Rate Fall"
  bool HideBannerWhenShowingFullScreenAd = false;

  std::vector<std::shared_ptr<adsdk::BannerView>> _bannerViews;
  std::vector<bool> _bannerLoaded;
  std::vector<bool> _bannerShowing;
  std::vector<bool> _bannerShowingForAllADs;
  std::vector<std::string> _BannerAdId;
  std::vector<_bannerAd> _BannerAdUnit;

  std::vector<std::shared_ptr<adsdk::InterstitialAd>> _interstitialAd;
  std::vector<std::string> InterstitialAdId;
  bool isShowingInterstitial = false;
  std::vector<_InterstitialAd> _InterstitialAdUnit;

  std::vector<std::shared_ptr<adsdk::RewardedAd>> _rewardedAd;
  std::vector<std::string> RewardedAdId;
  bool isShowingRewarded = false;
  std::vector<_RewardedAd> _RewardedAdUnit;

  std::vector<std::shared_ptr<adsdk::RewardedInterstitialAd>> _rewardedInterstitialAd;
  std::vector<std::string> RewardedInterstitialAdId;
  bool isShowingRewardedInterstitial = false;
  std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;

  static constexpr std::chrono::hours TIMEOUT{4};  // lifetime of a held app-open ad
  Clock::time_point _expireTime = Clock::time_point::min();
  std::shared_ptr<adsdk::AppOpenAd> _appOpenAd;
  std::string _AppOpenAdId;
  bool isShowingAppopen = false;
  bool CanShowAppOpen = true;
  bool CanShowAppOpenAtStartup = true;
  bool HideTopBannersWhenShowingAppOpen = false;
  _appOpen _AppOpenAdUnit;
  bool firstrun = false;

  // The local clock of the app-open expiry (the game's clock, which a
  // headless run moves with the run); tests put a clock of their own here.
  std::function<Clock::time_point()> LocalNow = [] { return engine::Time::now(); };

  AdmobManager();
  ~AdmobManager() override;

  void onDestroy() override;

  // --- start-up (AdmobManager.cpp)
  void StartFunctions();
  void RemoteConfigUpdate();
  void JsonDataUpdate();

  // --- banners (AdmobManagerBanners.cpp)
  void Show_BannerAd(int index);
  void Hide_BannerAd(int index);
  void Destroy_BannerAd(int index);
  void HideActiveBanners();
  void ShowActiveBanners();
  void HideActiveBannersForAppOpen();
  void ShowActiveBannersForAppOpen();

  // --- full-screen formats (AdmobFullScreen)
  void RequestAndLoadInterstitialAd(int index);
  void ShowInterstitialAd(int index);
  void DestroyInterstitialAd(int index);
  void RequestAndLoadRewardedAd(int index);
  void ShowRewardedAd(int index, Action _reward, Action _failed);
  void DestroyRewardedlAd(int index);
  void RequestAndLoadRewarded_InterstitalAd(int index);
  void ShowRewardedInterstitalAd(int index, Action _reward, Action _failed);
  void DestroyRewarded_InterstitalAd(int index);

  // --- app-open ads (AdmobManagerAppOpen.cpp)
  void LoadAppOpenAd();
  void ShowAppOpenAdIfAvailable();
  void DestroyAppOpenAd();

  // Loaded: the slot holds an ad. Ready: loaded and the SDK can show it.
  // A slot that does not exist is neither.
  template <class Ad>
  static bool IsLoaded(const std::vector<std::shared_ptr<Ad>>& slots, int index) {
    return Guard::Within(index, slots.size()) && slots[index] != nullptr;
  }
  template <class Ad>
  static bool IsReady(const std::vector<std::shared_ptr<Ad>>& slots, int index) {
    return IsLoaded(slots, index) && slots[index]->canShowAd();
  }

 private:
  friend class AdmobFullScreen;

  void PrintStatus(const std::string& message, bool errorLog = false) const;
  // Whether the player's consent lets the game ask the network for ads;
  // every load of every format asks first.
  bool ConsentAllowsRequests() const;
  bool AnyFullScreenAdShowing() const;
  bool AnyFullScreenAdShowing_Admob() const;

  void StartStuff();
  void InitiliazeStuff();
  void Start_UserConsent();
  void InitializeGoogleMobileAds();
  void OnInitializationComplete(const std::optional<adsdk::InitializationStatus>& status);
  engine::Sequence InitiliazeAdUnits();

  bool validBanner(int index) const;
  std::shared_ptr<adsdk::BannerView> RequestBanner(int index);
  adsdk::AdRequest CreateAdRequest() const;
  void OnBannerAdLoaded(int index);
  void OnBannerAdLoadFailed(const adsdk::LoadAdError& error, int index);
  // Hides the banners the game shows and marks them; brings the marked back.
  void stepAside(bool topEdgeOnly);
  void bringBack();

  void OnAppStateChanged(adsdk::AppState state);
  void RegisterEventHandlers(const std::shared_ptr<adsdk::AppOpenAd>& ad);
  void OnAppOpenLoaded(std::shared_ptr<adsdk::AppOpenAd> ad, const std::optional<adsdk::LoadAdError>& error);
  void SetBlackBackground(bool on) const;
  void LogPaid(const std::optional<adsdk::AdValue>& value, const std::string& parameterValue) const;

  std::unique_ptr<AdmobFullScreen> fullScreen_;
  adsdk::Event<adsdk::AppState>::Token appStateToken_ = 0;
};

}  // namespace game
