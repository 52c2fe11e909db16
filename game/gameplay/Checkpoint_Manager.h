#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace game {

// The level's chain of checkpoints: exactly one is shown at a time, in the
// child order of the level's checkpoint parent, until the last is reached.
class Checkpoint_Manager : public engine::Behaviour {
 public:
  static engine::Ref<Checkpoint_Manager> instPath;

  // One parent per level index; its children are that level's checkpoints.
  std::vector<engine::Ref<engine::Transform>> CheckPoint_Parent;
  std::vector<engine::Ref<engine::Transform>> CkPointChilds;
  int levelNo = 0;
  int CkChildNo = 0;
  int temp = 0;

  void awake() override;
  void GotoNextCk();
};

}  // namespace game
