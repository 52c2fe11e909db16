#include "game/gameplay/RotateCheckpoint.h"

#include "engine/transform.h"

namespace game {

void RotateCheckpoint::update() {
  // A marker's spin only shows (its trigger sits on the object above).
  if (unseen()) return;
  glm::vec3 axis(0.0f);
  if (rotateX) {
    axis = {1, 0, 0};
  } else if (rotateY) {
    axis = {0, 1, 0};
  } else if (rotateZ) {
    axis = {0, 0, 1};
  } else {
    return;
  }
  transform().rotate(axis, rotateSpeed, engine::Space::Self);
}

}  // namespace game
