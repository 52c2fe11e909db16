#pragma once

#include "engine/behaviour.h"

namespace game {

// MAX mediation: the game's ads go through AdMob only.
class MaxMediation : public engine::Behaviour {};

}  // namespace game
