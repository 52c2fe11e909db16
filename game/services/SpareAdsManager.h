#pragma once

#include "engine/behaviour.h"

namespace game {

// The third ad network's manager: not used by the game.
class SpareAdsManager : public engine::Behaviour {};

}  // namespace game
