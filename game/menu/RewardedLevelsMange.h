#pragma once

#include "engine/behaviour.h"

namespace engine {
class Button;
}

namespace game {

struct MenuRewardProbe;

// The lock overlay of a level button that opens through a rewarded ad (or
// when the level before it is completed). The overlay's parent is the level
// button: child 0 is its open look, child 1 its locked look.
class RewardedLevelsMange : public engine::Behaviour {
 public:
  // The level this lock guards; its state is "RewardLvl" + ButtnNum.
  int ButtnNum = 0;
  // Set when a level was opened by a rewarded unlock; read at level end.
  static bool IsFromRewarded;

  void start() override;

 private:
  friend struct MenuRewardProbe;

  void RewardAdShowLlvs();
  void RewardGivnLvls();
  engine::Button* LevelButton() const;
  void ShowOpen(bool open);
};

}  // namespace game
