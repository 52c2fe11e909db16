#pragma once

#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/ref.h"

namespace game {

// The ad facade as the game's screens see it. Screens test Instance first and
// skip their request when no facade exists (a scene started on its own).
class AdsController : public engine::Behaviour {
 public:
  static engine::Ref<AdsController> Instance;

  bool DebugMode = false;

  void awake() override;

  void HideAllBanners_Admob();
  void ShowBannerAd_Admob(int index);
  void ShowInterstitialAd_Admob();
  void ShowRewardedInterstitialAd_Admob(std::function<void()> _reward);

 private:
  void PrintStatus(const std::string& message, bool errorLog = false) const;
};

}  // namespace game
