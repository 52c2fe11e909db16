#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"
#include "engine/physics/joint.h"
#include "engine/ref.h"

namespace vehicle {

// A trailer that hitches itself to the player's truck when activated at its
// placed pose: a ball joint between its kingpin and the truck's hitch.
class Trailer : public engine::Behaviour {
 public:
  // Local to the trailer: where it hangs on the truck.
  glm::vec3 kingpin{0.0f, 0.8f, 3.5f};

  void onEnable() override;
  void onDisable() override;
  bool hitched() const { return joint_ && joint_->isFormed(); }

 private:
  engine::Ref<engine::BallJoint> joint_;
};

}  // namespace vehicle
