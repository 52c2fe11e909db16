/*
 * Sets the driving panels afresh at each update from the current settings and the player's
 * vehicle, so a changed scheme shows without any event.
 */
#include "platform/vehicle/control_canvas.h"

#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace vehicle {

namespace {
// Compares first, so setActive runs only on a change; an unassigned panel is skipped.
void show(const engine::Ref<engine::GameObject>& panel, bool visible) {
  if (panel && panel->activeSelf() != visible) panel->setActive(visible);
}
}  // namespace

void ControlCanvas::update() {
  const Settings& s = settings();
  const bool mobile = s.controllerType == ControllerType::Mobile;
  show(keyboardHints, !mobile);
  show(touchButtons, mobile && s.mobileScheme == MobileScheme::TouchButtons);
  show(gyro, mobile && s.mobileScheme == MobileScheme::Gyro);
  show(steeringWheel, mobile && s.mobileScheme == MobileScheme::SteeringWheel);
  const VehicleController* v = VehicleController::currentPlayerVehicle();
  // With no player vehicle, v is null and this hides too.
  show(engineStart, v && !v->engineRunning);
}

void ControlCanvas::StartEngine() {
  if (VehicleController* v = VehicleController::currentPlayerVehicle()) v->startEngine();
}

}  // namespace vehicle
