/*
 * Runs a level's checkpoints as a chain with one shown at a time. awake takes the level number
 * from Main_Menu, collects that level's children, hides them and shows the first. GotoNextCk then
 * hides the current one and shows the next; temp is the current index and CkChildNo the count.
 */
#include "game/gameplay/Checkpoint_Manager.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_reset.h"
#include "engine/time.h"
#include "game/gameplay/GameplayCalls.h"
#include "game/menu/Main_Menu.h"

namespace game {

engine::Ref<Checkpoint_Manager> Checkpoint_Manager::instPath;

namespace {
engine::ProcessResetEntry reset([] { Checkpoint_Manager::instPath.reset(); });

void show(const engine::Ref<engine::Transform>& checkpoint, bool active) {
  GameplayCalls::SetActive(checkpoint.get(), active);
}
}  // namespace

void Checkpoint_Manager::awake() {
  // The time scale is global and outlasts a scene, so a value left at 0 would otherwise freeze
  // this level.
  engine::Time::setTimeScale(1.0f);
  // A manager of an earlier scene is destroyed with it and no longer counts.
  if (!instPath) instPath = this;
  // Reset before the early returns below, so a failed setup leaves a count of 0, which GotoNextCk
  // takes as nothing to do.
  CkChildNo = 0;
  temp = 0;
  levelNo = Main_Menu::levelNum;
  CkPointChilds.clear();
  if (!GameplayCalls::InRange(CheckPoint_Parent, levelNo, "Checkpoint_Manager",
                              "CheckPoint_Parent")) {
    return;
  }
  engine::Transform* parent = CheckPoint_Parent[static_cast<std::size_t>(levelNo)].get();
  if (!parent || parent->childCount() == 0) {
    engine::Log::error("Checkpoint_Manager: level " + std::to_string(levelNo) +
                       " has no checkpoints; none will be shown");
    return;
  }
  CkPointChilds.resize(static_cast<std::size_t>(parent->childCount()));
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->getChild(i);
    CkPointChilds[static_cast<std::size_t>(i)] = child;
    child->gameObject().setActive(false);
    ++CkChildNo;
  }
  show(CkPointChilds[0], true);
}

void Checkpoint_Manager::GotoNextCk() {
  // A chain that never started (no checkpoints) has nothing to advance.
  if (CkChildNo == 0 || temp == CkChildNo - 1) return;
  // With three checkpoints temp goes 0, 1, 2; at 2 the return above keeps the last one shown and
  // the index inside the list.
  show(CkPointChilds[static_cast<std::size_t>(temp)], false);
  ++temp;
  show(CkPointChilds[static_cast<std::size_t>(temp)], true);
}

}  // namespace game
