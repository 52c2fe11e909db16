#pragma once

#include "game/common/Guard.h"
#include "game/common/SceneCalls.h"

namespace game {

// What the level's components share: the facades and guards (a level may
// leave out any dressing, so a missing object is skipped without a word)
// and which truck a level is played with.
struct GameplayCalls : SceneCalls, Guard {
  // The truck a level is played with: level index 2 always takes truck 1.
  static int TruckForLevel(int level, int chosenTruck);
};

}  // namespace game
