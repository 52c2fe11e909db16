#pragma once

#include "engine/behaviour.h"

namespace game {

// The ad-tracking permission request; the game asks for nothing.
class AttPermissionRequest : public engine::Behaviour {};

}  // namespace game
