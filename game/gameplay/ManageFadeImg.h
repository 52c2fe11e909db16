#pragma once

#include "engine/behaviour.h"

namespace game {

// An overlay that hides itself TimeToDisable seconds after each activation.
class ManageFadeImg : public engine::Behaviour {
 public:
  float TimeToDisable = 1.0f;

  void onEnable() override;
  void DisableFadeImg();
};

}  // namespace game
