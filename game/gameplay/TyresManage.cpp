/*
 * Disables each live behaviour listed in AllTyres whenever this component is enabled.
 */
#include "game/gameplay/TyresManage.h"

namespace game {

void TyresManage::onEnable() {
  for (auto& tyre : AllTyres) {
    if (tyre) tyre->setEnabled(false);
  }
}

}  // namespace game
