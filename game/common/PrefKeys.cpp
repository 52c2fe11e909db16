/*
 * Builds the keys that vary: level 3 gives "RewardLvl3", an object named "Truck" gives
 * "TruckIsUnlock".
 */
#include "game/common/PrefKeys.h"

namespace game {

std::string PrefKeys::RewardLvl(int level) { return "RewardLvl" + std::to_string(level); }

std::string PrefKeys::VehicleUnlock(const std::string& vehicleObject) {
  return vehicleObject + IsUnlockVehicle;
}

}  // namespace game
