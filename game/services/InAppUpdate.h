#pragma once

#include "engine/behaviour.h"

namespace game {

// In-app updates: placed in the menu scene, not used by the game.
class InAppUpdate : public engine::Behaviour {};

}  // namespace game
