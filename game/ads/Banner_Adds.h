#pragma once

#include "engine/behaviour.h"

namespace game {

// Marks where a banner sits in a scene; it has no behaviour of its own.
class Banner_Adds : public engine::Behaviour {
 public:
  void onEnable() override {}
  void onDisable() override {}
};

}  // namespace game
