/*
 * Gathers the menu's click sound, ad access, analytics events and show or hide calls. A missing
 * sounds manager, parent or child is passed over in silence, while a missing object given to
 * SetActive() is logged by name.
 */
#include "game/menu/MenuCalls.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "game/ads/AdsController.h"
#include "game/audio/SoundsManager.h"
#include "platform/analytics/analytics.h"

namespace game {

void MenuCalls::Click() {
  if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->playClick();
}

// The pointer may be null, so the rewarded unlocks test it before use.
AdsController* MenuCalls::Ads() { return AdsController::Instance.get(); }

void MenuCalls::Event(const std::string& name) { analytics::logEvent(name); }

void MenuCalls::SetActive(engine::GameObject* object, bool active, const char* what) {
  if (!object) {
    engine::Log::warning(std::string("menu: no ") + what + " to " + (active ? "show" : "hide"));
    return;
  }
  object->setActive(active);
}

void MenuCalls::SetChildActive(engine::Transform* parent, int index, bool active) {
  if (!parent) return;
  if (engine::Transform* child = parent->getChild(index)) child->gameObject().setActive(active);
}

}  // namespace game
