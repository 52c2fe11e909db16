// The MAX and spare-network families. Neither network is part of the game:
// MAX calls only say so, the spare network's do nothing, and no reward or
// failed action ever runs.
#include "game/ads/AdsController.h"

namespace game {

void AdsController::MaxAbsent() const { PrintStatus("Max SDK is removed from project, Please Add"); }

void AdsController::ShowBannerAd_Max(int /*index*/) {
  if (!gated()) MaxAbsent();
}
void AdsController::HideBannerAd_Max(int /*index*/) { MaxAbsent(); }
void AdsController::HideAllBanners_Max() { MaxAbsent(); }
void AdsController::ShowInterstitialAd_Max() {
  if (!gated()) MaxAbsent();
}
void AdsController::ShowInterstitialAd_Loading_Max() {
  if (!gated()) MaxAbsent();
}
void AdsController::ShowRewardedAd_Max(Action /*_reward*/) { MaxAbsent(); }
void AdsController::ShowRewardedAd_Max(Action /*_reward*/, Action /*_failed*/) { MaxAbsent(); }
void AdsController::ShowRewardedAd_Loading_Max(Action /*_reward*/, Action /*_failed*/) { MaxAbsent(); }
void AdsController::ShowRewardedAd_Loading_Max(int /*index*/, Action /*_reward*/, Action /*_failed*/) {
  MaxAbsent();
}
void AdsController::ShowRewardedInterstitialAd_Max(Action /*_reward*/) { MaxAbsent(); }
void AdsController::ShowRewardedInterstitialAd_Max(Action /*_reward*/, Action /*_failed*/) { MaxAbsent(); }
void AdsController::ShowRewardedInterstitialAd_Max(int /*index*/, Action /*_reward*/, Action /*_failed*/) {
  MaxAbsent();
}
void AdsController::ShowRewardedInterstitialAd_Loading_Max(int /*index*/, Action /*_reward*/,
                                                           Action /*_failed*/) {
  MaxAbsent();
}
void AdsController::Test_ShowReward_Max() { ShowRewardedAd_Max(bound(&AdsController::Test_Reward_Max)); }
void AdsController::Test_ShowRewardedAd_Loading_Max() {
  ShowRewardedAd_Loading_Max(bound(&AdsController::Test_Reward_Max), nullptr);
}
void AdsController::Test_ShowRewardedInsterstitialAd_Max() {
  ShowRewardedInterstitialAd_Max(bound(&AdsController::Test_Reward_Max));
}
void AdsController::Test_Reward_Max() { PrintStatus("Reward Given Max"); }
void AdsController::ShowDebugger_Max() {}

void AdsController::ShowBannerAd_SpareAds(int /*index*/) { gated(); }
void AdsController::HideBannerAd_SpareAds(int /*index*/) {}
void AdsController::HideAllBanners_SpareAds() {}
void AdsController::DestroyBannerAd_SpareAds(int /*index*/) {}
void AdsController::ShowInterstitialAd_SpareAds() { gated(); }
void AdsController::ShowInterstitialAd_Loading_SpareAds() { gated(); }
void AdsController::ShowRewardedAd_SpareAds(Action /*_reward*/) {}
void AdsController::ShowRewardedAd_SpareAds(Action /*_reward*/, Action /*_failed*/) {}
void AdsController::ShowRewardedAd_Loading_SpareAds(Action /*_reward*/, Action /*_failed*/) {}
void AdsController::Test_ShowReward_SpareAds() {}
void AdsController::Test_ShowRewardedAd_Loading_SpareAds() {}

}  // namespace game
