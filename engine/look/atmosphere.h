#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace engine {

// A place's own sky, sun, ambient light and fog. While one is active and
// enabled it outranks the scene-wide sky (RenderSettings): the renderer
// draws the sky, light and fog it gives, and of the rain and snow layers
// only those inside its object fall, so a level keeps its weather whatever
// the scene-wide cycle does. The last one enabled wins.
class Atmosphere : public Behaviour {
 public:
  glm::vec3 skyTop{0.3f, 0.5f, 0.85f};
  glm::vec3 skyHorizon{0.75f, 0.85f, 0.95f};
  glm::vec3 skyGround{0.4f, 0.42f, 0.38f};  // below the horizon
  float clouds = 0.45f;                     // cover 0..1
  glm::vec3 cloudColor{1.0f};
  glm::vec3 towardSun{0.35f, 0.8f, -0.45f};  // the sun (or moon), need not be unit
  glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
  glm::vec3 ambient{0.5f, 0.55f, 0.6f};     // sky light on upward faces
  glm::vec3 fogColor{0.75f, 0.85f, 0.95f};
  float fogDensity = 0.0022f;
  // How strongly lamps and headlights (point and spot lights) shine: 0 by
  // day, 1 at night.
  float localLights = 0.0f;

  // The atmosphere in force: the last enabled of the active ones; null
  // when there is none.
  static Atmosphere* current();

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
