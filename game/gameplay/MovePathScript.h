#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "game/gameplay/EditorPath.h"
#include "game/gameplay/MoveObjctSmothly.h"

namespace engine {
class Rigidbody;
}

namespace game {

// Drives its object round an EditorPath in a loop, turning smoothly toward
// the waypoint it approaches. An object with a kinematic rigid body is moved
// through the body in the physics steps, so what it meets is pushed by it
// and feels its speed; any other object is placed frame by frame.
class MovePathScript : public engine::Behaviour {
 public:
  engine::Ref<EditorPath> PathFollow;
  int currentWayPointID = 0;
  float speed = 0.0f;
  float reachDisance = 1.0f;
  float rotationSpeed = 5.0f;

  void update() override;
  void fixedUpdate() override;

  // Where the object will be at each of `seconds` from now, going on round
  // its path at its speed, into `out`; where it is when it has nothing to
  // follow. The waypoints' world places, and the legs between them, are
  // worked out once for all moments, and only as far as the last one goes.
  void PositionsIn(std::span<const float> seconds, std::vector<glm::vec3>& out) const;

 private:
  // One move of `dt` seconds along the path, placing the object or moving
  // its body (`body`) there.
  void advance(float dt, engine::Rigidbody* body);
  // Its body when kinematic and in the world; the body is looked up again
  // only once the one found is gone.
  engine::Rigidbody* kinematicBody() const;
  mutable engine::Ref<engine::Rigidbody> body_;
  bool reported_ = false;
  // A leg of a forecast: from where the one before ends toward its
  // waypoint (none once that waypoint is gone), measured once.
  struct Leg {
    glm::vec3 from{0.0f};
    std::optional<glm::vec3> goal;
    MoveObjctSmothly::Way way;
    glm::vec3 end() const { return goal ? *goal : from; }
  };
  // Leg i of the forecast from `at` (legs_ made up to it), kept between
  // calls so none allocates.
  const Leg& leg(std::size_t i, glm::vec3 at, const EditorPath& path) const;
  mutable std::vector<Leg> legs_;
};

}  // namespace game
