/*
 * Routes the game's ad requests through one shared component to the ad manager. Start-up claims
 * Instance, starts the manager and reads the stored ads-removed flag, which later stops banner and
 * interstitial shows but not rewarded ones. The manager's full-screen events drive the banners and
 * the backdrop as a pair. An AdMob interstitial or rewarded request shows a ready ad or asks for a
 * load, while the "_All" requests walk adPriority and pass on only what is ready.
 */
#include "game/ads/AdsController.h"

#include "engine/log.h"
#include "engine/process_reset.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/store/prefs.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsDiagnostics.h"
#include "game/common/PrefKeys.h"

namespace game {

engine::Ref<AdsController> AdsController::Instance;

namespace {
// Instance is static and belongs to no scene, so it is cleared on a process reset to let the next
// awake claim it.
engine::ProcessResetEntry reset([] { AdsController::Instance.reset(); });
}  // namespace

void AdsController::awake() {
  if (!Instance) {
    Instance = this;
    // Only a root object is marked to survive scene loads; a child is left to whatever its parent
    // does.
    if (!gameObject().transform().parent()) engine::dontDestroyOnLoad(gameObject());
  } else {
    engine::destroy(gameObject());
  }
  // A duplicate still hands its test mode to, and starts, the manager it names.
  if (AdmobManager* ads = manager()) {
    // Must precede StartFunctions, so that the manager starts with this test mode already set.
    ads->_TestMode = TestMode;
    ads->StartFunctions();
  }
  if (engine::Prefs::hasKey(PrefKeys::AdsRemoved)) {
    // Only the value 1, which RemoveAds writes, counts as removed; a stored 0 or 2 leaves ads on.
    _adsRemoved = engine::Prefs::getInt(PrefKeys::AdsRemoved, 0) == 1;
  } else {
    engine::Prefs::setInt(PrefKeys::AdsRemoved, 0);
    _adsRemoved = false;
  }
}

void AdsController::onEnable() {
  // Reads the field directly instead of through manager(), so an unset manager adds no warning
  // here.
  AdmobManager* ads = _admobManager.get();
  if (!ads) return;
  const engine::Ref<AdsController> self(this);
  ads->FullScreenAd_Shown.addListener([self] {
    if (self) self->HideActiveBanners_All();
  }, "AdsController:HideActiveBanners_All");
  ads->FullScreenAd_Closed.addListener([self] {
    if (self) self->ShowActiveBanners_All();
  }, "AdsController:ShowActiveBanners_All");
}

void AdsController::start() {
  // RunCountdown turns the panel on when a count begins; until then it stays hidden.
  if (engine::GameObject* panel = _LoadingAdStuff._Timer_Panel.get()) panel->setActive(false);
}

void AdsController::PrintStatus(const std::string& message, bool errorLog) const {
  AdsDiagnostics::Print(DebugMode, message, errorLog);
}

bool AdsController::gated() const {
  if (!_adsRemoved) return false;
  PrintStatus("Ads Removed Through RemoveAds Function");
  return true;
}

AdmobManager* AdsController::manager() const {
  AdmobManager* ads = _admobManager.get();
  if (!ads) engine::Log::warning("AdsController: no ad manager is set; the ad request is skipped");
  return ads;
}

// The component is tested when the action runs, not when it is made, because a reward can arrive
// long after the request.
AdsController::Action AdsController::bound(void (AdsController::*method)()) {
  return [self = engine::Ref<AdsController>(this), method] {
    if (self) (self.get()->*method)();
  };
}

// The backdrop goes up even if the banner policy is off or no manager is set.
// ShowActiveBanners_All undoes the two steps in reverse order, so the backdrop is gone before the
// banners return.
void AdsController::HideActiveBanners_All() {
  if (AdmobManager* ads = _admobManager.get()) ads->HideActiveBanners();
  if (engine::GameObject* backdrop = BlackBackgroundImage.get()) backdrop->setActive(true);
}

void AdsController::ShowActiveBanners_All() {
  if (engine::GameObject* backdrop = BlackBackgroundImage.get()) backdrop->setActive(false);
  if (AdmobManager* ads = _admobManager.get()) ads->ShowActiveBanners();
}

// --- AdMob, public

void AdsController::ShowBannerAd_Admob(int index) {
  if (gated()) return;
  if (AdmobManager* ads = manager()) ads->Show_BannerAd(index);
}

void AdsController::HideBannerAd_Admob(int index) {
  if (AdmobManager* ads = manager()) ads->Hide_BannerAd(index);
}

void AdsController::HideAllBanners_Admob() {
  AdmobManager* ads = manager();
  if (!ads) return;
  // Counts by the unit table; Hide_BannerAd rejects an index the view arrays do not cover, so this
  // does nothing before they exist.
  for (std::size_t i = 0; i < ads->_BannerAdUnit.size(); ++i) ads->Hide_BannerAd(static_cast<int>(i));
}

void AdsController::DestroyBannerAd_Admob(int index) {
  if (AdmobManager* ads = manager()) ads->Destroy_BannerAd(index);
}

void AdsController::ShowInterstitialAd_Admob() {
  // The gate sits here and not in ShowInterstitial_Admob, so a new caller of the indexed form has
  // to test gated() itself.
  if (!gated()) ShowInterstitial_Admob(0);
}

// Not gated: rewarded ads stay available after RemoveAds. The null second action becomes an empty
// function, which is tested before it is called.
void AdsController::ShowRewardedAd_Admob(Action _reward) { ShowRewardedAd_Admob(0, std::move(_reward), nullptr); }

void AdsController::ShowRewardedAd_Admob(Action _reward, Action _failed) {
  ShowRewardedAd_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitialAd_Admob(Action _reward) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedInterstitialAd_Admob(Action _reward, Action _failed) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::Test_ShowReward_Admob() { ShowRewardedAd_Admob(0, bound(&AdsController::Test_Reward), nullptr); }

void AdsController::Test_ShowRewardInter_Admob() {
  ShowRewardedInterstitialAd_Admob(0, bound(&AdsController::Test_Reward), nullptr);
}

void AdsController::Test_Reward() { PrintStatus("Reward Given"); }

// --- AdMob, per index

void AdsController::ShowInterstitial_Admob(int index) {
  AdmobManager* ads = manager();
  if (!ads) return;
  if (ads->_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null");
  if (AdmobManager::IsReady(ads->_interstitialAd, index)) {
    ads->ShowInterstitialAd(index);
  } else {
    // Nothing shows now; the ad loads for a later request.
    ads->RequestAndLoadInterstitialAd(index);
  }
}

// Tries the rewarded ad first, then a rewarded interstitial at the same index in its place, and
// reports failure only when neither is ready.
void AdsController::ShowRewardedAd_Admob(int index, Action _reward, Action _failed) {
  AdmobManager* ads = manager();
  if (!ads) return;
  if (ads->_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null");
  if (AdmobManager::IsReady(ads->_rewardedAd, index)) {
    return ads->ShowRewardedAd(index, std::move(_reward), std::move(_failed));
  }
  if (!ads->_RewardedInterstitalAdUnit.empty() && AdmobManager::IsReady(ads->_rewardedInterstitialAd, index)) {
    // The rewarded interstitial stands in this time, so the rewarded ad is requested now for a
    // later call.
    ads->RequestAndLoadRewardedAd(index);
    return ads->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
  }
  // Runs inside this call, so the caller learns at once that nothing will show; the load below
  // serves a later request. Calling an empty std::function would throw, hence the test.
  if (_failed) _failed();
  ads->RequestAndLoadRewarded_InterstitalAd(index);
}

// Has no fallback to the rewarded ad, unlike ShowRewardedAd_Admob, which may use either kind.
void AdsController::ShowRewardedInterstitialAd_Admob(int index, Action _reward, Action _failed) {
  AdmobManager* ads = manager();
  if (!ads) return;
  if (AdmobManager::IsReady(ads->_rewardedInterstitialAd, index)) {
    return ads->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
  }
  if (_failed) _failed();
  ads->RequestAndLoadRewarded_InterstitalAd(index);
}

// --- network-independent

void AdsController::RemoveAds() {
  // The stored value lasts into the next start, where awake reads it; the member below takes
  // effect for this run.
  engine::Prefs::setInt(PrefKeys::AdsRemoved, 1);
  _adsRemoved = true;
  // Works although the flag is already set, because the hide path does not pass the gate.
  HideAllBanners_ALL();
}

void AdsController::HideAllBanners_ALL() {
  // Tested here so that removal without a manager logs no warning.
  if (_admobManager) HideAllBanners_Admob();
}

// The callback returns true once it has passed on a show. If the list holds another network and
// then AdMob, the first entry logs an error and AdMob is still tried; in the opposite order a
// ready AdMob ad ends the walk before the error. An empty list shows nothing.
void AdsController::walkPriority(const std::function<bool(const AdmobManager&)>& tryAdMob) {
  for (AdNetwork network : adPriority) {
    if (network != AdNetwork::AdMob) {
      engine::Log::error("No Ad Network is available");
      continue;
    }
    const AdmobManager* ads = _admobManager.get();
    // The first network that shows an ad ends the walk.
    if (ads && tryAdMob(*ads)) return;
  }
}

void AdsController::ShowInterstitialAd_All() {
  if (gated()) return;
  walkPriority([this](const AdmobManager& ads) {
    // Returning false here keeps the request from reaching the load branch of
    // ShowInterstitial_Admob; CountdownInterstitial_All is the variant that asks for a load.
    if (!AdmobManager::IsReady(ads._interstitialAd, 0)) return false;
    ShowInterstitialAd_Admob();
    return true;
  });
}

void AdsController::ShowRewardedAd_All(Action reward, Action failed) {
  // Capturing by reference works because walkPriority calls the lambda before it returns and does
  // not keep it.
  walkPriority([&](const AdmobManager& ads) {
    if (AdmobManager::IsReady(ads._rewardedAd, 0)) {
      ShowRewardedAd_Admob(0, reward, failed);
    } else if (AdmobManager::IsReady(ads._rewardedInterstitialAd, 0)) {
      // Goes straight to the rewarded interstitial, so the rewarded load that ShowRewardedAd_Admob
      // requests in the same situation is not made here.
      ShowRewardedInterstitialAd_Admob(0, reward, failed);
    } else {
      return false;
    }
    return true;
  });
}

void AdsController::ShowRewardedInterstitialAd_All(Action reward, Action failed) {
  walkPriority([&](const AdmobManager& ads) {
    if (!AdmobManager::IsReady(ads._rewardedInterstitialAd, 0)) return false;
    ShowRewardedInterstitialAd_Admob(0, reward, failed);
    return true;
  });
}

void AdsController::Test_ShowReward_All() { ShowRewardedAd_All(bound(&AdsController::Test_Reward_All), nullptr); }

void AdsController::Test_ShowRewardedInsterstitialAd_All() {
  ShowRewardedInterstitialAd_All(bound(&AdsController::Test_Reward_All), nullptr);
}

void AdsController::Test_Reward_All() { PrintStatus("Reward Given All"); }

void AdsController::scenechange() { engine::Runtime::current().scenes().load(1); }

}  // namespace game
