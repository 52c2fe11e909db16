/*
 * Latches a flag on a collision with an object tagged Player; from then on each update pushes and
 * twists the body that start looked up.
 */
#include "game/gameplay/AddForce.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collision.h"

namespace game {

namespace {
constexpr float kPush = 5000.0f;
}  // namespace

void AddForce::start() { ThisCarRigidBody = getComponent<engine::Rigidbody>(); }

void AddForce::onCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->compareTag("Player")) return;
  engine::Log::info("collided");
  IsAddForce = true;
}

void AddForce::update() {
  if (!IsAddForce) return;
  engine::Log::info("addedforce");
  // Without a Rigidbody on this object the flag still latches, but nothing is pushed.
  if (engine::Rigidbody* body = ThisCarRigidBody.get()) {
    body->addForce(glm::vec3(0, 0, kPush));
    body->addTorque(glm::vec3(0, 0, kPush));
  }
}

}  // namespace game
