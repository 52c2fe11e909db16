#pragma once

#include <memory>
#include <vector>

#include "engine/look/render_settings.h"
#include "engine/ref.h"
#include "engine/runtime.h"

namespace engine {

class Atmosphere;
class Camera;

// The look of one runtime: the scene-wide settings and the cameras in use.
struct LookState : RuntimeSystem {
  std::shared_ptr<Material> skybox;
  glm::vec4 ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
  FogSettings fog;
  std::vector<Ref<Camera>> cameras;
  std::vector<Ref<Atmosphere>> atmospheres;  // in the order enabled

  static LookState& current();
};

}  // namespace engine
