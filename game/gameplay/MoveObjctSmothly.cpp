#include "game/gameplay/MoveObjctSmothly.h"

#include "engine/log.h"
#include "engine/time.h"

namespace game {

glm::vec3 MoveObjctSmothly::MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float distance = glm::length(d);
  if (distance <= maxStep || distance < 1e-6f) return to;
  return from + d / distance * maxStep;
}

void MoveObjctSmothly::update() {
  engine::Transform* t = target.get();
  if (!t) {
    engine::Log::warning("Target is not assigned.");
    return;
  }
  transform().setPosition(MoveTowards(transform().position(), t->position() + offset,
                                      speed * engine::Time::deltaTime()));
}

}  // namespace game
