#include "game/menu/RotateCamera.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/look/camera.h"
#include "engine/time.h"

namespace game {

void RotateCamera::update() {
  const float step = MouseRotateSpeed * engine::Time::deltaTime();
  engine::Transform& t = transform();
  t.rotate({-engine::Input::getAxis("Mouse Y") * step, engine::Input::getAxis("Mouse X") * step,
            0.0f});
  // Dropping the roll keeps the view level; without a main camera there is
  // nothing to level against.
  if (engine::Camera* main = engine::Camera::main()) {
    const glm::vec3 angles = main->transform().eulerAngles();
    t.setEulerAngles({angles.x, angles.y, 0.0f});
  }
}

}  // namespace game
