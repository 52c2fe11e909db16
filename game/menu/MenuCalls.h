#pragma once

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AdsController;

// The calls every menu screen makes: the click through the sound manager and
// ads through the facade (both skipped when the scene runs without them),
// the analytics event, and guarded show/hide of scene objects.
struct MenuCalls {
  static void Click();
  static AdsController* Ads();
  static void Event(const std::string& name);
  // An empty reference logs one line naming `what` and does nothing.
  static void SetActive(engine::GameObject* object, bool active, const char* what);
  // Child `index` of `parent`; missing children log one line.
  static void SetChildActive(engine::Transform* parent, int index, bool active);
};

}  // namespace game
