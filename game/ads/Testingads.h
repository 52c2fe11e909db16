#pragma once

#include <functional>

#include "engine/behaviour.h"

namespace game {

// The developers' ad test panel: each handler, bound to a button, calls one
// facade operation. Meant for scenes that hold the facade.
class Testingads : public engine::Behaviour {
 public:
  void ShowBanner_Admob(int index);
  void HideBanner_Admob(int index);
  void DestroyBanner_Admob(int index);
  void ShowInterStitial_Admob();
  void ShowInterStitialLoading_Admob();
  void ShowRewarded_Admob();
  void ShowRewardedLoading_Admob();
  void ShowRewardedInterstitial_Admob();
  void ShowRewardedInterstitialLoading_Admob();
  void REWARD();
  void ShowBanner_MAX(int index);
  void HideBanner_MAX(int index);
  void ShowInterStitial_MAX();
  void ShowRewarded_MAX();

 private:
  // REWARD as an action that is skipped once the panel is gone.
  std::function<void()> reward();
};

}  // namespace game
