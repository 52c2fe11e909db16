#pragma once

#include "engine/behaviour.h"

namespace game {

// A level button locked behind a rewarded ad.
class RewardedLevelsMange : public engine::Behaviour {
 public:
  // Set when a level was opened by a rewarded unlock; read at level end.
  static bool IsFromRewarded;
};

}  // namespace game
