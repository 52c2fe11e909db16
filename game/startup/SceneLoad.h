#pragma once

#include "engine/behaviour.h"

namespace game {

// Jumps to the scene at build index 1 before its first frame.
class SceneLoad : public engine::Behaviour {
 public:
  void start() override;
};

}  // namespace game
