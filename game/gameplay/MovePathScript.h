#pragma once

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "game/gameplay/EditorPath.h"

namespace game {

// Drives its object round an EditorPath in a loop, turning smoothly toward
// the waypoint it approaches.
class MovePathScript : public engine::Behaviour {
 public:
  engine::Ref<EditorPath> PathFollow;
  int currentWayPointID = 0;
  float speed = 0.0f;
  float reachDisance = 1.0f;
  float rotationSpeed = 5.0f;

  void update() override;

 private:
  bool reported_ = false;
};

}  // namespace game
