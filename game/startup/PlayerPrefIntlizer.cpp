#include "game/startup/PlayerPrefIntlizer.h"

#include "engine/store/prefs.h"
#include "game/common/PrefKeys.h"

namespace game {

const std::string PlayerPrefIntlizer::Mode1 = PrefKeys::Mode1;
const std::string PlayerPrefIntlizer::Mode2 = PrefKeys::Mode2;
const std::string PlayerPrefIntlizer::Points = PrefKeys::Points;
const std::string PlayerPrefIntlizer::IsUnlockVehicle = PrefKeys::IsUnlockVehicle;

void PlayerPrefIntlizer::start() {
  // Only "Mode1" needs a value before the menu reads it: level 0 is open.
  if (engine::Prefs::hasKey(Mode1)) return;
  engine::Prefs::setInt(Mode1, 1);
  engine::Prefs::save();
}

}  // namespace game
