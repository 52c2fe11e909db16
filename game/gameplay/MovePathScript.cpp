#include "game/gameplay/MovePathScript.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/gameplay/GameplayCalls.h"
#include "game/gameplay/MoveObjctSmothly.h"

namespace game {

void MovePathScript::update() {
  const EditorPath* path = PathFollow.get();
  const int count = path ? static_cast<int>(path->path_objs.size()) : 0;
  if (!GameplayCalls::Within(currentWayPointID, static_cast<std::size_t>(count))) {
    // Nothing to follow: say so once and stay where we are.
    if (!reported_) {
      engine::Log::error("MovePathScript on '" + gameObject().name() + "': no waypoint " +
                         std::to_string(currentWayPointID) + " on its path (" +
                         std::to_string(count) + " waypoints); standing still");
      reported_ = true;
    }
    return;
  }
  engine::Transform* waypoint = path->path_objs[static_cast<std::size_t>(currentWayPointID)].get();
  if (!waypoint) return;
  const glm::vec3 goal = waypoint->position();
  const float distance = glm::length(goal - transform().position());
  const float dt = engine::Time::deltaTime();
  transform().setPosition(MoveObjctSmothly::MoveTowards(transform().position(), goal, speed * dt));
  const glm::vec3 to = goal - transform().position();
  if (glm::length(to) > 1e-5f) {
    const glm::quat look = engine::lookRotation(glm::normalize(to));
    transform().setRotation(
        glm::slerp(transform().rotation(), look, std::min(1.0f, dt * rotationSpeed)));
  }
  if (distance <= reachDisance) ++currentWayPointID;
  if (currentWayPointID >= count) currentWayPointID = 0;
}

}  // namespace game
