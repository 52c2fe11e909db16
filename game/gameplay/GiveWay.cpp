#include "game/gameplay/GiveWay.h"

#include <limits>

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/MovePathScript.h"

namespace game {

std::size_t GiveWay::ToTraffic(vehicle::Autopilot& pilot) {
  pilot.clearMovers();
  for (engine::GameObject* o : engine::GameObject::findGameObjectsWithTag("Failed")) {
    auto* body = o->getComponent<engine::Rigidbody>();
    auto* mover = o->getComponent<MovePathScript>();
    if (!body || !body->isKinematic() || !mover) continue;
    const engine::Ref<MovePathScript> path(*mover);
    pilot.giveWayTo(
        *body,
        [path](std::span<const float> seconds, std::vector<glm::vec3>& out) {
          if (const MovePathScript* p = path.get()) {
            p->PositionsIn(seconds, out);
          } else {
            out.assign(seconds.size(), glm::vec3(0.0f));
          }
        },
        // It goes round its path at its speed; once gone its forecast is
        // the world's origin, wherever its body stands.
        [path] { return path ? path->speed : std::numeric_limits<float>::infinity(); });
  }
  return pilot.moverCount();
}

}  // namespace game
