#pragma once

#include "engine/behaviour.h"

namespace game {

// Spins a checkpoint marker a fixed angle every frame (not scaled by time,
// so it spins on while paused).
class RotateCheckpoint : public engine::Behaviour {
 public:
  float rotateSpeed = 2.0f;  // degrees per frame
  bool rotateX = false;
  bool rotateY = false;
  bool rotateZ = false;

  void update() override;
};

}  // namespace game
