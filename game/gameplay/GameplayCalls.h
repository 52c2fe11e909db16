#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ref.h"

namespace game {

class AdsController;
class SoundsManager;

// What the level's components share: the facades (absent when the scene
// runs on its own), the analytics event, guarded show/hide of scene objects
// and guarded reads of the designer arrays.
struct GameplayCalls {
  static AdsController* Ads();
  static SoundsManager* Sounds();
  static void Event(const std::string& name);
  // The truck a level is played with: level index 2 always takes truck 1.
  static int TruckForLevel(int level, int chosenTruck);
  // An empty reference does nothing: a level may leave out any dressing.
  static void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
  static void SetActive(engine::Transform* object, bool active);

  // Whether `index` is inside `items`; outside, logs one line naming the
  // array and the owner.
  template <class T>
  static bool InRange(const std::vector<T>& items, int index, const char* owner,
                      const char* array) {
    if (index >= 0 && static_cast<std::size_t>(index) < items.size()) return true;
    engine::Log::error(std::string(owner) + ": index " + std::to_string(index) + " is outside " +
                       array + " (" + std::to_string(items.size()) + " entries)");
    return false;
  }
};

}  // namespace game
