#include "game/ads/AdsController.h"

#include "engine/process_reset.h"
#include "game/ads/AdsDiagnostics.h"

namespace game {

engine::Ref<AdsController> AdsController::Instance;

namespace {
engine::ProcessResetEntry reset([] { AdsController::Instance.reset(); });
}  // namespace

void AdsController::awake() {
  // The first facade stays for the rest of the run.
  if (!Instance) Instance = this;
}

void AdsController::PrintStatus(const std::string& message, bool errorLog) const {
  AdsDiagnostics::Print(DebugMode, message, errorLog);
}

// The routing to the ad manager lands with the ad manager itself; until then
// the requests only report themselves.
void AdsController::HideAllBanners_Admob() { PrintStatus("HideAllBanners_Admob"); }

void AdsController::ShowBannerAd_Admob(int index) {
  PrintStatus("ShowBannerAd_Admob " + std::to_string(index));
}

void AdsController::ShowInterstitialAd_Admob() { PrintStatus("ShowInterstitialAd_Admob"); }

void AdsController::ShowRewardedInterstitialAd_Admob(std::function<void()> /*_reward*/) {
  PrintStatus("ShowRewardedInterstitialAd_Admob");
}

}  // namespace game
