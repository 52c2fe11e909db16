#pragma once

#include "engine/behaviour.h"

namespace game {

// Behind the brake button: a strong braking drag on the truck in play while
// held, back to normal on release or 2 s after each press.
class Brake : public engine::Behaviour {
 public:
  void brake_down();
  void brake_up();

 private:
  engine::Sequence delay_brake();
};

}  // namespace game
