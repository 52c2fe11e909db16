#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "engine/ui/button.h"

namespace game {

// Keeps a watch-an-ad button disabled, its contents hidden, until a rewarded
// ad is ready; polls in real time so a paused game still sees it come.
class RewardReadyCheck : public engine::Behaviour {
 public:
  // The full-screen format the guarded button asks for; its unit 0 must be
  // ready before the button is offered.
  enum class AdFormat { Rewarded, RewardedInterstitial };

  engine::Ref<engine::Button> RewardedBtn;  // empty: the button on this object
  float RecheckTime = 2;                    // real seconds between tests, 0 to 20
  // The button's own transform, then everything below it, inactive ones too.
  std::vector<engine::Ref<engine::Transform>> heirarchy;
  AdFormat ShownFormat = AdFormat::Rewarded;  // designer-set

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Sequence CheckIfRewardReady();
  bool RewardedReady() const;
};

}  // namespace game
