#pragma once

#include <cstdint>

namespace game {

// The ad networks the priority list of the facade may name. AdMob is the only
// one in the game.
enum class AdNetwork : std::int32_t { AdMob = 0 };

}  // namespace game
