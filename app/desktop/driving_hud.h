#pragma once

#include <glm/glm.hpp>

namespace engine {
class Runtime;
}

namespace desktop {

// Keys held this frame, as the on-screen controls read them too.
struct HeldKeys {
  bool up = false, down = false, left = false, right = false, space = false;
};

// The driving front end of a level: the on-screen controls of the selected
// mobile scheme (touch buttons, steering wheel, gyro by mouse tilt) feeding
// the "Gas", "Brake", "Steer" and "Handbrake" axes, and a minimap sketching
// the level from above. Draws nothing outside a level.
class DrivingHud {
 public:
  // The minimap fills mapRect (x, y, w, h; null: the top right corner);
  // showMap false leaves it out.
  void draw(engine::Runtime& runtime, glm::vec2 screen, const HeldKeys& keys, const glm::vec4* mapRect,
            bool showMap = true);

 private:
  void drawControls(engine::Runtime& runtime, glm::vec2 screen, const HeldKeys& keys, int scheme);
  void drawMinimap(engine::Runtime& runtime, glm::vec2 screen, const glm::vec4* mapRect);

  float wheelAngle_ = 0.0f;  // steering wheel, -1..1
};

}  // namespace desktop
