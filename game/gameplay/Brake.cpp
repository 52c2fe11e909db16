/*
 * Switches the selected truck's linear and angular drag between a braking pair and a normal pair.
 * Pressing applies the braking pair and starts a timed return to normal; releasing returns to
 * normal at once.
 */
#include "game/gameplay/Brake.h"

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/Game_Manager.h"

namespace game {

namespace {
constexpr float kBrakingDrag = 5.0f;
constexpr float kBrakingAngularDrag = 5.0f;
constexpr float kNormalDrag = 0.05f;
constexpr float kNormalAngularDrag = 0.1f;
constexpr double kReturnSeconds = 2.0;

void setTruckDrag(float drag, float angular) {
  // Looked up on each call, so the delayed return acts on whichever truck is selected by then, or
  // does nothing if there is none.
  Game_Manager* gm = Game_Manager::_Instance.get();
  engine::GameObject* truck = gm ? gm->Vehicle_Selected.get() : nullptr;
  auto* body = truck ? truck->getComponent<engine::Rigidbody>() : nullptr;
  if (!body) return;
  body->setDrag(drag);
  body->setAngularDrag(angular);
}
}  // namespace

void Brake::brake_down() {
  setTruckDrag(kBrakingDrag, kBrakingAngularDrag);
  startSequence(delay_brake());
}

void Brake::brake_up() { setTruckDrag(kNormalDrag, kNormalAngularDrag); }

engine::Sequence Brake::delay_brake() {
  co_await engine::waitSeconds(kReturnSeconds);
  setTruckDrag(kNormalDrag, kNormalAngularDrag);
}

}  // namespace game
