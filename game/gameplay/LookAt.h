#pragma once

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace game {

// Keeps this object facing the player's truck, or the animated truck copy
// of the coupling when IsAnimatedTrucks is set.
class LookAt : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  bool IsAnimatedTrucks = false;

  void start() override;
  void update() override;
};

}  // namespace game
