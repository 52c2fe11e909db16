#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/behaviour.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ref.h"

namespace vehicle {

class VehicleController;

// A semi-trailer on its own wheels that hitches itself to the player's truck
// when activated at its placed pose: a fifth-wheel joint between its kingpin
// and the truck, free to swing, limited in pitch and roll. Its brakes follow
// the truck's service brake.
class Trailer : public engine::Behaviour {
 public:
  // Local to the trailer: where it hangs on the truck.
  glm::vec3 kingpin{0.0f, 0.8f, 3.5f};
  // Degrees the trailer may swing either way of straight behind the truck.
  float yawLimit = 80.0f;
  // Newton-metres over all its wheels at a full brake pedal.
  float maxBrakeTorque = 30000.0f;
  float rollingCoefficient = 0.008f;
  float dragArea = 2.0f;  // m²: the wake of the box behind the cab
  // Its wheels; found under the trailer when left empty.
  std::vector<engine::Ref<engine::WheelCollider>> wheels;
  // Visual tyres, by wheel, that follow the wheels' poses.
  std::vector<engine::Ref<engine::Transform>> tyres;
  // Played once each time the hitch closes.
  std::shared_ptr<engine::AudioClip> couplingClunk;

  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  void update() override;
  bool hitched() const { return joint_ && joint_->isFormed(); }
  const VehicleController* truck() const { return truck_.get(); }
  // Degrees the trailer stands turned from the truck, positive to the right;
  // 0 when not hitched.
  float articulation() const;

 private:
  engine::Ref<engine::HitchJoint> joint_;
  engine::Ref<VehicleController> truck_;
  bool clunked_ = false;
  std::vector<const engine::WheelCollider*> braked_;  // each step's, kept so a step allocates nothing
};

}  // namespace vehicle
