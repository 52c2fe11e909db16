#pragma once

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game {

// On each truck: the chase camera's distance and height for this truck, and
// the trailer flag that caps its top speed.
class Vehicle_Camera_Angle : public engine::Behaviour {
 public:
  float camera_distance = 8.0f;
  float camera_height = 3.0f;
  engine::Ref<vehicle::VehicleCamera> drive_camera;
  engine::Ref<vehicle::VehicleController> ControllerScrpt;
  bool IsTrailerAttach = false;

  void start() override;
};

}  // namespace game
