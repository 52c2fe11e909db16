#include "game/gameplay/MovePathScript.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "game/gameplay/GameplayCalls.h"
#include "game/gameplay/MoveObjctSmothly.h"

namespace game {

engine::Rigidbody* MovePathScript::kinematicBody() const {
  engine::Rigidbody* body = body_.get();
  if (!body) {
    body = gameObject().getComponent<engine::Rigidbody>();
    body_ = body;
  }
  return body && body->isKinematic() && body->inWorld() ? body : nullptr;
}

void MovePathScript::update() {
  if (!kinematicBody()) advance(engine::Time::deltaTime(), nullptr);
}

void MovePathScript::fixedUpdate() {
  if (engine::Rigidbody* body = kinematicBody()) advance(engine::Time::fixedDeltaTime(), body);
}

const MovePathScript::Leg& MovePathScript::leg(std::size_t i, glm::vec3 at, const EditorPath& path) const {
  const std::size_t count = path.path_objs.size();
  while (legs_.size() <= i) {
    const std::size_t n = legs_.size();
    Leg next;
    next.from = n == 0 ? at : legs_.back().end();
    // Round the path again: the same waypoint, where it stood when asked.
    if (n >= count) {
      next.goal = legs_[n - count].goal;
    } else if (const engine::Transform* waypoint =
                   path.path_objs[(static_cast<std::size_t>(currentWayPointID) + n) % count].get()) {
      next.goal = waypoint->position();
    }
    if (next.goal) next.way = MoveObjctSmothly::Measure(next.from, *next.goal);
    legs_.push_back(next);
  }
  return legs_[i];
}

void MovePathScript::PositionsIn(std::span<const float> seconds, std::vector<glm::vec3>& out) const {
  const glm::vec3 at = transform().position();
  const EditorPath* path = PathFollow.get();
  const std::size_t count = path ? path->path_objs.size() : 0;
  if (!GameplayCalls::Within(currentWayPointID, count)) {
    out.assign(seconds.size(), at);
    return;
  }
  out.resize(seconds.size());  // every moment is placed below
  legs_.clear();
  // Each moment subtracts the legs' lengths from its own distance one by
  // one, as walking the path for it alone would; the legs are measured
  // once, as the first moment to reach each walks onto it. A path of
  // waypoints all in one spot would be walked for ever.
  const std::size_t most = 64 * count;
  for (std::size_t k = 0; k < seconds.size(); ++k) {
    float left = speed * std::max(seconds[k], 0.0f);
    for (std::size_t i = 0;; ++i) {
      if (i == most) {
        out[k] = legs_[i - 1].end();
        break;
      }
      const Leg& l = i < legs_.size() ? legs_[i] : leg(i, at, *path);
      // A moment with no way left, or at the way's end, stands where the leg begins.
      if (!(left > 0.0f) || !l.goal) {
        out[k] = l.from;
        break;
      }
      if (l.way.length >= left) {
        out[k] = MoveObjctSmothly::MoveTowards(l.from, *l.goal, l.way, left);
        break;
      }
      left -= l.way.length;
    }
  }
}

void MovePathScript::advance(float dt, engine::Rigidbody* body) {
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
  const glm::vec3 from = transform().position();
  const float distance = glm::length(goal - from);
  const glm::vec3 to = MoveObjctSmothly::MoveTowards(from, goal, speed * dt);
  glm::quat turn = transform().rotation();
  if (glm::length(goal - to) > 1e-5f) {
    const glm::quat look = engine::lookRotation(glm::normalize(goal - to));
    turn = glm::slerp(turn, look, std::min(1.0f, dt * rotationSpeed));
  }
  if (body) {
    body->movePosition(to);
    body->moveRotation(turn);
  } else {
    transform().setPositionAndRotation(to, turn);
  }
  if (distance <= reachDisance) ++currentWayPointID;
  if (currentWayPointID >= count) currentWayPointID = 0;
}

}  // namespace game
