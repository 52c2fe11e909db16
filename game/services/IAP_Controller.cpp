/*
 * Defines the shared reference and the process-reset entry that clears it.
 */
#include "game/services/IAP_Controller.h"

namespace game {

engine::Ref<IAP_Controller> IAP_Controller::instance_;
engine::ProcessResetEntry IAP_Controller::reset_([] { instance_ = nullptr; });

}  // namespace game
