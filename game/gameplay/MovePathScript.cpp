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

void MovePathScript::walk(glm::vec3 at, int next, std::span<glm::vec3> out) const {
  const std::size_t count = goals_.size();
  // Leg by leg, every moment not yet placed at once: each still subtracts
  // the legs' lengths from its own distance one by one, as walking the
  // path for it alone would. A path of waypoints all in one spot would be
  // walked for ever.
  for (std::size_t leg = 0; !walking_.empty() && leg < 64 * count; ++leg) {
    const std::optional<glm::vec3>& goal = goals_[(static_cast<std::size_t>(next) + leg) % count];
    const MoveObjctSmothly::Way way = goal ? MoveObjctSmothly::Measure(at, *goal) : MoveObjctSmothly::Way{};
    std::size_t kept = 0;
    for (Walker w : walking_) {
      // A moment with no way left, or at the way's end, stands where the leg begins.
      if (!(w.left > 0.0f) || !goal) {
        out[w.moment] = at;
      } else if (way.length >= w.left) {
        out[w.moment] = MoveObjctSmothly::MoveTowards(at, *goal, way, w.left);
      } else {
        w.left -= way.length;
        walking_[kept++] = w;
      }
    }
    walking_.resize(kept);
    if (goal) at = *goal;
  }
  for (const Walker& w : walking_) out[w.moment] = at;
  walking_.clear();
}

void MovePathScript::PositionsIn(std::span<const float> seconds, std::vector<glm::vec3>& out) const {
  const glm::vec3 at = transform().position();
  out.assign(seconds.size(), at);
  const EditorPath* path = PathFollow.get();
  const std::size_t count = path ? path->path_objs.size() : 0;
  if (!GameplayCalls::Within(currentWayPointID, count)) return;
  goals_.assign(count, std::nullopt);
  for (std::size_t i = 0; i < count; ++i) {
    if (const engine::Transform* waypoint = path->path_objs[i].get()) goals_[i] = waypoint->position();
  }
  walking_.clear();
  for (std::size_t k = 0; k < seconds.size(); ++k) walking_.push_back({k, speed * std::max(seconds[k], 0.0f)});
  walk(at, currentWayPointID, out);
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
