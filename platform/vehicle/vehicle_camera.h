#pragma once

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {

// The third-person chase rig. It follows its target after all updates; the
// camera itself sits on the rig's first child's first child.
class VehicleCamera : public engine::Behaviour {
 public:
  engine::Ref<VehicleController> targetVehicle;
  float tpsDistance = 8.0f;
  float tpsHeight = 3.0f;
  // How quickly the rig swings round behind the truck, per second.
  float followSharpness = 4.0f;

  void lateUpdate() override;
  // Places the rig behind the target at once (after a cut scene).
  void snapToTarget();

 private:
  void follow(float t);
};

}  // namespace vehicle
