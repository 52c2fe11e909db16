#pragma once

#include "engine/animation/animator.h"
#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace game {

// On the driver figure: keeps both hands on the grip points through the
// animator's inverse kinematics.
class MovePlayerHands : public engine::Behaviour {
 public:
  struct InverseHands {
    engine::Ref<engine::Transform> leftHand;
    engine::Ref<engine::Transform> rightHand;
  };

  bool shouldMoveHands = true;
  InverseHands Hands;
  engine::Ref<engine::Animator> myAnimator;

  void start() override;
  void onAnimatorIk(int layer) override;
};

}  // namespace game
