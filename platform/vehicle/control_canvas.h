#pragma once

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace vehicle {

// The on-screen driving controls: shows the panel of the active scheme and
// the engine-start control while the player's engine is off.
class ControlCanvas : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> keyboardHints;
  engine::Ref<engine::GameObject> touchButtons;
  engine::Ref<engine::GameObject> gyro;
  engine::Ref<engine::GameObject> steeringWheel;
  engine::Ref<engine::GameObject> engineStart;

  void update() override;
  // What the engine-start button calls.
  void StartEngine();
};

}  // namespace vehicle
