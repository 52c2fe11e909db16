#pragma once

#include "engine/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "engine/ref.h"

namespace game {

// A prop that is shoved along the world forward axis, every frame for good,
// once the player's truck has hit it.
class AddForce : public engine::Behaviour {
 public:
  engine::Ref<engine::Rigidbody> ThisCarRigidBody;
  bool IsAddForce = false;

  void start() override;
  void update() override;
  void onCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
