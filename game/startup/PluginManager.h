#pragma once

#include "engine/behaviour.h"

namespace game {

// Keeps its object across scene loads from the moment it is created.
class PluginManager : public engine::Behaviour {
 public:
  void awake() override;
};

}  // namespace game
