#pragma once

#include "engine/behaviour.h"

namespace game {

// Mintegral revenue reporting, which the game does not use.
class MintegralRoas : public engine::Behaviour {};

}  // namespace game
