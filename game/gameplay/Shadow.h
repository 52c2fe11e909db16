#pragma once

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace game {

// A flat shadow that follows its target's position and heading only.
class Shadow : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float offset = 0.05f;  // height above the target

  void start() override;
  void update() override;
};

}  // namespace game
