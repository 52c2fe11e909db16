/*
 * Locks a button on enable and starts a polling sequence that unlocks it once the facade's ad
 * manager reports the chosen format ready. The list of transforms built while hiding the contents
 * is the same list the sequence later reactivates. Disabling stops the polling, and the next
 * enable starts over from the locked state.
 */
#include "game/ads/RewardReadyCheck.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"

namespace game {

namespace {
void collect(engine::Transform& t, std::vector<engine::Ref<engine::Transform>>& out) {
  out.emplace_back(t);
  for (engine::Transform* child : t.children()) collect(*child, out);
}
}  // namespace

void RewardReadyCheck::awake() {
  if (!RewardedBtn) RewardedBtn = getComponent<engine::Button>();
}

void RewardReadyCheck::onEnable() {
  engine::Button* button = RewardedBtn.get();
  if (!button) {
    engine::Log::warning("RewardReadyCheck on '" + gameObject().name() + "': no button to guard");
    return;
  }
  button->setInteractable(false);
  engine::Transform& own = button->gameObject().transform();
  if (own.childCount() > 0) {
    heirarchy.clear();
    collect(own, heirarchy);
    // Entry 0 is the button's own transform; hiding it would deactivate the button itself, so the
    // loop starts at 1.
    for (std::size_t i = 1; i < heirarchy.size(); ++i) {
      if (engine::Transform* t = heirarchy[i].get()) t->gameObject().setActive(false);
    }
  }
  startSequence("CheckIfRewardReady", CheckIfRewardReady());
}

void RewardReadyCheck::onDisable() { stopSequence("CheckIfRewardReady"); }

bool RewardReadyCheck::RewardedReady() const {
  const AdsController* facade = AdsController::Instance.get();
  const AdmobManager* ads = facade ? facade->_admobManager.get() : nullptr;
  // No facade or no manager counts as not ready, so the button stays locked and the polling goes
  // on.
  if (!ads) return false;
  return ShownFormat == AdFormat::RewardedInterstitial ? AdmobManager::IsReady(ads->_rewardedInterstitialAd, 0)
                                                      : AdmobManager::IsReady(ads->_rewardedAd, 0);
}

// The test comes before any wait, so an ad that is already ready costs no delay. A RecheckTime of
// -1 waits 0 seconds and one of 45 waits 20.
engine::Sequence RewardReadyCheck::CheckIfRewardReady() {
  while (!RewardedReady()) co_await engine::waitRealtime(std::clamp(RecheckTime, 0.0f, 20.0f));
  engine::Button* button = RewardedBtn.get();
  if (!button) co_return;
  button->setInteractable(true);
  if (button->gameObject().transform().childCount() > 0) {
    for (const auto& entry : heirarchy) {
      if (engine::Transform* t = entry.get()) t->gameObject().setActive(true);
    }
  }
}

}  // namespace game
