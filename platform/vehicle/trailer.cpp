#include "platform/vehicle/trailer.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {

void Trailer::onEnable() {
  VehicleController* truck = VehicleController::currentPlayerVehicle();
  engine::Rigidbody* truckBody = truck ? truck->getComponent<engine::Rigidbody>() : nullptr;
  if (!truckBody || !getComponent<engine::Rigidbody>()) {
    engine::Log::warning("Trailer on '" + name() + "': no player truck with a body to hitch to");
    return;
  }
  if (!joint_) {
    // The joint forms at the next physics step, after its fields are set.
    joint_ = gameObject().addComponent<engine::BallJoint>();
  }
  joint_->anchor = kingpin;
  joint_->connectedBody = *truckBody;
  joint_->setEnabled(true);
}

void Trailer::onDisable() {
  if (joint_) joint_->setEnabled(false);
}

}  // namespace vehicle
