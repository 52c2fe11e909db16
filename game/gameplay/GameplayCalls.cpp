/*
 * Swaps the chosen truck on one level: with truck 3 chosen, level 2 gives 1 and level 4 gives 3.
 */
#include "game/gameplay/GameplayCalls.h"

namespace game {

int GameplayCalls::TruckForLevel(int level, int chosenTruck) {
  constexpr int kFixedTruckLevel = 2;
  constexpr int kFixedTruck = 1;
  return level == kFixedTruckLevel ? kFixedTruck : chosenTruck;
}

}  // namespace game
