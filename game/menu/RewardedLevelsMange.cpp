/*
 * Keeps a lock overlay in step with its stored unlock entry. start() binds the overlay's own
 * button to the ad request and shows the stored state; a reward goes through RewardGivnLvls(),
 * which opens the level at once and records it. Both paths use ShowOpen(), which switches the
 * overlay, the parent level button and that button's two looks together.
 */
#include "game/menu/RewardedLevelsMange.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_reset.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "game/ads/AdsController.h"
#include "game/common/PrefKeys.h"
#include "game/common/SceneLayout.h"
#include "game/menu/MenuCalls.h"

namespace game {

bool RewardedLevelsMange::IsFromRewarded = false;

namespace {
engine::ProcessResetEntry reset([] { RewardedLevelsMange::IsFromRewarded = false; });
}  // namespace

engine::Button* RewardedLevelsMange::LevelButton() const {
  engine::Transform* parent = gameObject().transform().parent();
  engine::Button* button = parent ? parent->gameObject().getComponent<engine::Button>() : nullptr;
  if (!button) {
    engine::Log::warning("rewarded lock " + std::to_string(ButtnNum) +
                         ": its parent is not a level button");
  }
  return button;
}

void RewardedLevelsMange::ShowOpen(bool open) {
  // The overlay itself is switched first, so it follows the state even when no level button is
  // found above it.
  gameObject().setActive(!open);
  engine::Button* level = LevelButton();
  if (!level) return;
  level->setInteractable(open);
  engine::Transform* t = &level->gameObject().transform();
  MenuCalls::SetChildActive(t, SceneLayout::Mode2Button::Open, open);
  MenuCalls::SetChildActive(t, SceneLayout::Mode2Button::Locked, !open);
}

void RewardedLevelsMange::start() {
  IsFromRewarded = false;
  if (auto* own = getComponent<engine::Button>()) {
    // Clearing first leaves the ad request as the button's one listener, so one press asks for one
    // ad.
    own->onClick.removeAllListeners();
    own->onClick.addListener([this] { RewardAdShowLlvs(); },
                             "RewardAdShowLlvs:" + std::to_string(ButtnNum));
  } else {
    engine::Log::warning("rewarded lock " + std::to_string(ButtnNum) + " has no button");
  }
  // Written before the read below, so a lock with ButtnNum 0 starts open even on an empty store.
  engine::Prefs::setInt(PrefKeys::RewardLvl(0), 1);  // level 0 always counts as open here
  ShowOpen(engine::Prefs::getInt(PrefKeys::RewardLvl(ButtnNum)) != 0);
}

void RewardedLevelsMange::RewardAdShowLlvs() {
  AdsController* ads = MenuCalls::Ads();
  if (!ads) return;
  // The reward may arrive after the menu has gone; then there is no lock.
  ads->ShowRewardedInterstitialAd_Admob([self = engine::Ref<RewardedLevelsMange>(this)] {
    if (self) self->RewardGivnLvls();
  });
}

void RewardedLevelsMange::RewardGivnLvls() {
  ShowOpen(true);
  engine::Prefs::setInt(PrefKeys::RewardLvl(ButtnNum), 1);  // flushed with the next save
  IsFromRewarded = true;
}

}  // namespace game
