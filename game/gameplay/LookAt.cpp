#include "game/gameplay/LookAt.h"

#include "engine/game_object.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/GameplayCalls.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game {

void LookAt::start() {
  if (IsAnimatedTrucks) {
    Game_Manager* gm = Game_Manager::_Instance.get();
    engine::Transform* parent = transform().parent();
    if (!gm || !parent) return;
    // The same copy the coupling shows.
    const int copy = GameplayCalls::TruckForLevel(gm->Level_Number, gm->Vehicle_Number);
    target = parent->getChild(copy);
    return;
  }
  if (auto* truck = vehicle::VehicleController::currentPlayerVehicle()) target = truck->transform();
}

void LookAt::update() {
  // A sign or a camera turning to the truck only shows.
  if (unseen()) return;
  if (engine::Transform* t = target.get()) transform().lookAt(t->position());
}

}  // namespace game
