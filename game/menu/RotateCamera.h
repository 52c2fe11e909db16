#pragma once

#include "engine/behaviour.h"

namespace game {

// Turns its object with the mouse and keeps it level with the main camera.
class RotateCamera : public engine::Behaviour {
 public:
  float MouseRotateSpeed = 80.0f;  // degrees per second per unit of mouse axis

  void update() override;
};

}  // namespace game
