/*
 * Looks the ad and sound facades up on each call and keeps no copy, so callers of Ads and Sounds
 * must test for null; Click does that itself.
 */
#include "game/common/SceneCalls.h"

#include "game/ads/AdsController.h"
#include "game/audio/SoundsManager.h"
#include "platform/analytics/analytics.h"

namespace game {

AdsController* SceneCalls::Ads() { return AdsController::Instance.get(); }

SoundsManager* SceneCalls::Sounds() { return SoundsManager::instance.get(); }

void SceneCalls::Click() {
  if (SoundsManager* sounds = Sounds()) sounds->playClick();
}

void SceneCalls::Event(const std::string& name) { analytics::logEvent(name); }

}  // namespace game
