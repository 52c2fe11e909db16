/*
 * Moves an object a bounded step toward its target each frame; the step maths is static so that
 * MovePathScript can use it too.
 */
#include "game/gameplay/MoveObjctSmothly.h"

#include "engine/log.h"
#include "engine/time.h"

namespace game {

MoveObjctSmothly::Way MoveObjctSmothly::Measure(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  const float distance = glm::length(d);
  // Points closer than 1e-6 get a zero direction, which avoids dividing by zero.
  return {distance, distance < 1e-6f ? glm::vec3(0.0f) : d / distance};
}

glm::vec3 MoveObjctSmothly::MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  return MoveTowards(from, to, Measure(from, to), maxStep);
}

void MoveObjctSmothly::update() {
  engine::Transform* t = target.get();
  if (!t) {
    engine::Log::warning("Target is not assigned.");
    return;
  }
  // Speed 5 over a 0.02 second frame moves at most 0.1.
  transform().setPosition(MoveTowards(transform().position(), t->position() + offset,
                                      speed * engine::Time::deltaTime()));
}

}  // namespace game
