#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"
#include "engine/transform.h"

namespace game {

// Spins its object at a constant rate: the display trucks' tyres.
class Rotate_GameobjctInput : public engine::Behaviour {
 public:
  float speed = 0.0f;  // kept for the scenes that set it; the spin uses rotation
  glm::vec3 rotation{0.0f};  // degrees per second about x, y, z
  engine::Space space = engine::Space::Self;

  void update() override;
};

}  // namespace game
