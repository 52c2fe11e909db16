#pragma once

#include "engine/behaviour.h"
#include "engine/look/mesh_renderer.h"
#include "engine/ref.h"

namespace game {

// Slides the main texture of its own renderer sideways (moving belts, water).
class Offset_Change : public engine::Behaviour {
 public:
  float scrollSpeed = 0.5f;  // texture widths per second
  engine::Ref<engine::MeshRenderer> rend;

  void start() override;
  void update() override;
};

}  // namespace game
