/*
 * Forwards test button presses to the ad facade. Each show, hide or destroy handler passes a
 * lambda to withFacade, which looks the facade up at the moment of the press and runs the lambda
 * only if it exists. The rewarded handlers also hand over a callback from reward(), which ends in
 * REWARD and its log line.
 */
#include "game/ads/Testingads.h"

#include "engine/log.h"
#include "engine/ref.h"
#include "game/ads/AdsController.h"

namespace game {

namespace {
// The panel belongs with the facade; without one a press only says so.
AdsController* facade() {
  AdsController* ads = AdsController::Instance.get();
  if (!ads) engine::Log::warning("Testingads: no ad facade in this scene");
  return ads;
}

template <class Call>
void withFacade(Call&& call) {
  // The lambda runs inside this call and is not kept, which is why the handlers may capture their
  // index by reference.
  if (AdsController* ads = facade()) call(*ads);
}
}  // namespace

void Testingads::ShowBanner_Admob(int index) { withFacade([&](AdsController& a) { a.ShowBannerAd_Admob(index); }); }
void Testingads::HideBanner_Admob(int index) { withFacade([&](AdsController& a) { a.HideBannerAd_Admob(index); }); }
void Testingads::DestroyBanner_Admob(int index) { withFacade([&](AdsController& a) { a.DestroyBannerAd_Admob(index); }); }
void Testingads::ShowInterStitial_Admob() { withFacade([&](AdsController& a) { a.ShowInterstitialAd_Admob(); }); }
void Testingads::ShowInterStitialLoading_Admob() { withFacade([&](AdsController& a) { a.ShowInterstitialAd_Loading_Admob(); }); }
void Testingads::ShowBanner_MAX(int index) { withFacade([&](AdsController& a) { a.ShowBannerAd_Max(index); }); }
void Testingads::HideBanner_MAX(int index) { withFacade([&](AdsController& a) { a.HideBannerAd_Max(index); }); }
void Testingads::ShowInterStitial_MAX() { withFacade([&](AdsController& a) { a.ShowInterstitialAd_Max(); }); }

// The callback is built inside the lambda, so none is made when there is no facade.
void Testingads::ShowRewarded_Admob() { withFacade([&](AdsController& a) { a.ShowRewardedAd_Admob(reward()); }); }
void Testingads::ShowRewardedLoading_Admob() { withFacade([&](AdsController& a) { a.ShowRewardedAd_Loading_Admob(reward()); }); }
void Testingads::ShowRewardedInterstitial_Admob() { withFacade([&](AdsController& a) { a.ShowRewardedInterstitialAd_Admob(reward()); }); }
void Testingads::ShowRewardedInterstitialLoading_Admob() {
  withFacade([&](AdsController& a) { a.ShowRewardedInterstitial_Loading_Admob(reward()); });
}
void Testingads::ShowRewarded_MAX() { withFacade([&](AdsController& a) { a.ShowRewardedAd_Max(reward()); }); }

void Testingads::REWARD() { engine::Log::info("REWARDED"); }

std::function<void()> Testingads::reward() {
  // Holds a Ref instead of a raw this, because the callback may outlive the panel; the Ref then
  // tests empty and REWARD is not called.
  return [self = engine::Ref<Testingads>(this)] {
    if (self) self->REWARD();
  };
}

}  // namespace game
