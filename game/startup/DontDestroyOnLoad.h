#pragma once

#include "engine/behaviour.h"

namespace game {

// Keeps its object across scene loads, from before its first frame.
class DontDestroyOnLoad : public engine::Behaviour {
 public:
  void start() override;
};

}  // namespace game
