/*
 * Caches the object's Animator at start, then on each IK callback copies the poses of the two grip
 * transforms into the animator's hand goals.
 */
#include "game/gameplay/MovePlayerHands.h"

#include "engine/game_object.h"

namespace game {

void MovePlayerHands::start() { myAnimator = getComponent<engine::Animator>(); }

void MovePlayerHands::onAnimatorIk(int /*layer*/) {
  engine::Animator* animator = myAnimator.get();
  // Clearing shouldMoveHands, or having no Animator, ends the pass before any weight or goal is
  // written.
  if (!shouldMoveHands || !animator) return;
  using engine::AvatarIkGoal;
  animator->setIkPositionWeight(AvatarIkGoal::LeftHand, 1.0f);
  animator->setIkPositionWeight(AvatarIkGoal::RightHand, 1.0f);
  // Rotation weights stay the animator's own.
  if (engine::Transform* left = Hands.leftHand.get()) {
    animator->setIkPosition(AvatarIkGoal::LeftHand, left->position());
    animator->setIkRotation(AvatarIkGoal::LeftHand, left->rotation());
  }
  if (engine::Transform* right = Hands.rightHand.get()) {
    animator->setIkPosition(AvatarIkGoal::RightHand, right->position());
    animator->setIkRotation(AvatarIkGoal::RightHand, right->rotation());
  }
}

}  // namespace game
