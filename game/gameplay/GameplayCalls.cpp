#include "game/gameplay/GameplayCalls.h"

#include "game/ads/AdsController.h"
#include "game/audio/SoundsManager.h"
#include "platform/analytics/analytics.h"

namespace game {

AdsController* GameplayCalls::Ads() { return AdsController::Instance.get(); }

SoundsManager* GameplayCalls::Sounds() { return SoundsManager::instance.get(); }

void GameplayCalls::Event(const std::string& name) { analytics::logEvent(name); }

int GameplayCalls::TruckForLevel(int level, int chosenTruck) {
  constexpr int kFixedTruckLevel = 2;
  constexpr int kFixedTruck = 1;
  return level == kFixedTruckLevel ? kFixedTruck : chosenTruck;
}

void GameplayCalls::SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->setActive(active);
}

void GameplayCalls::SetActive(engine::Transform* object, bool active) {
  if (object) object->gameObject().setActive(active);
}

}  // namespace game
