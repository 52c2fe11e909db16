/*
 * At start, copies this truck's distance and height into the camera rig held by Game_Manager, and
 * sets the controller's top speed to 30 if the trailer flag is on; a missing reference skips its
 * part.
 */
#include "game/gameplay/Vehicle_Camera_Angle.h"

#include "game/gameplay/Game_Manager.h"

namespace game {

namespace {
constexpr float kTrailerTopSpeed = 30.0f;
}  // namespace

void Vehicle_Camera_Angle::start() {
  Game_Manager* gm = Game_Manager::_Instance.get();
  engine::GameObject* rigObject = gm ? gm->Drive_camera.get() : nullptr;
  drive_camera = rigObject ? rigObject->getComponent<vehicle::VehicleCamera>() : nullptr;
  if (vehicle::VehicleCamera* rig = drive_camera.get()) {
    rig->tpsDistance = camera_distance;
    rig->tpsHeight = camera_height;
  }
  if (IsTrailerAttach && ControllerScrpt) ControllerScrpt->topSpeed = kTrailerTopSpeed;
}

}  // namespace game
