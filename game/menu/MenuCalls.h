#pragma once

#include "game/common/Guard.h"
#include "game/common/SceneCalls.h"

namespace game {

// What the menu screens call: the shared facades and guards, with the menu's
// own way of naming what it shows or hides.
struct MenuCalls : SceneCalls, Guard {
  // A missing object logs one line naming `what`, the first time.
  static void SetActive(engine::GameObject* object, bool active, const char* what) {
    Guard::SetActive(object, active, "menu", what);
  }
  // Child `index` of `parent`; a missing child logs one line.
  static void SetChildActive(engine::Transform* parent, int index, bool active) {
    Guard::SetChildActive(parent, index, active);
  }
};

}  // namespace game
