#pragma once

#include "engine/behaviour.h"

namespace game {

// A second analytics service, which the game does not use.
class GameAnalyticsInitializer : public engine::Behaviour {};

}  // namespace game
