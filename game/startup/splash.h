#pragma once

#include "engine/behaviour.h"

namespace game {

// The start-up scene's timer: after 2 s of game time it opens the menu.
class splash : public engine::Behaviour {
 public:
  // True from the splash until the menu's first start has seen it.
  static bool isfromsplash;

  void start() override;

 private:
  engine::Sequence OpenMenu();
};

}  // namespace game
