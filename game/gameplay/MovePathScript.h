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
  // worked out once for all moments.
  void PositionsIn(std::span<const float> seconds, std::vector<glm::vec3>& out) const;

 private:
  // One move of `dt` seconds along the path, placing the object or moving
  // its body (`body`) there.
  void advance(float dt, engine::Rigidbody* body);
  // Its body when kinematic and in the world; the body is looked up again
  // only once the one found is gone.
  engine::Rigidbody* kinematicBody() const;
  mutable engine::Ref<engine::Rigidbody> body_;
  // A moment of a forecast still on its way: its index and the metres it
  // has left to go.
  struct Walker {
    std::size_t moment;
    float left;
  };
  // Walks the legs ahead from `at` toward waypoint `next` on, placing each
  // moment of walking_ in `out` where its metres run out (or the way ends).
  void walk(glm::vec3 at, int next, std::span<glm::vec3> out) const;
  bool reported_ = false;
  // What a forecast works from, kept between calls so none allocates: the
  // waypoints' world places and the moments still walking.
  mutable std::vector<std::optional<glm::vec3>> goals_;
  mutable std::vector<Walker> walking_;
};

}  // namespace game
