#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace game {

// On each playable truck: its trigger contacts run the trailer coupling,
// the checkpoints and the finish; a "Failed" obstacle fails the level.
class Vehicle_collision : public engine::Behaviour {
 public:
  // One trailer per level index, each with a rigid body.
  std::vector<engine::Ref<engine::GameObject>> TrailersAll;
  engine::Ref<engine::GameObject> AnimatedTrucks;
  engine::Ref<engine::Transform> PositionAfterAnimation;
  engine::Ref<engine::GameObject> AwrwAfterJoinLvl4;

  void awake() override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onCollisionEnter(const engine::Collision& collision) override;

  // The coupling's end, 3.5 s after the trailer point.
  void DelayAttach();
  // A bay finish saw the trailer parked inside it: the level is done, as
  // when the cab crosses an ordinary finish.
  void TrailerParked(engine::Collider& bay) { Finish(bay); }

 private:
  void Finish(engine::Collider& trigger);
  void AttachTrailer(engine::Collider& trigger);
  void CheckPoint(engine::Collider& trigger);
  engine::Sequence Delay_Finish();
  // The level's trailer, or nullptr (with one line) outside TrailersAll.
  engine::GameObject* LevelTrailer() const;
  void SetDrag(float drag);
  void SetDrivingCamera(bool enabled);
};

}  // namespace game
