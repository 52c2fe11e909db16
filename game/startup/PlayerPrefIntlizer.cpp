#include "game/startup/PlayerPrefIntlizer.h"

#include "engine/store/prefs.h"

namespace game {

const std::string PlayerPrefIntlizer::Mode1 = "Mode1";
const std::string PlayerPrefIntlizer::Mode2 = "Mode2";
const std::string PlayerPrefIntlizer::Points = "Points";
const std::string PlayerPrefIntlizer::IsUnlockVehicle = "IsUnlock";

void PlayerPrefIntlizer::start() {
  // Only "Mode1" needs a value before the menu reads it: level 0 is open.
  if (engine::Prefs::hasKey(Mode1)) return;
  engine::Prefs::setInt(Mode1, 1);
  engine::Prefs::save();
}

}  // namespace game
