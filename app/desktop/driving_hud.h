#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/road_triangles.h"

namespace engine {
class Runtime;
}

namespace desktop {

class UiArt;
class UiLayout;
class UiSkin;

// Keys held this frame, as the on-screen controls read them too, and the
// fingers on a touch screen (window units): a phone player holds the gas
// and steers at once, which one pointer cannot do.
struct HeldKeys {
  bool up = false, down = false, left = false, right = false, space = false;
  std::vector<glm::vec2> fingers;
};

// A control the HUD draws itself, where the layout put it.
struct HudPad {
  std::string slot;  // "gas", "steer-left", "steer-right", "wheel", "speedometer"
  glm::vec4 rect;    // min x, min y, max x, max y in pixels
  bool control;      // the player presses it (the speedometer only shows)
};

// The driving front end of a level: the on-screen controls of the selected
// mobile scheme (steering arrows, steering wheel, tilt by mouse) and the gas
// pedal feeding the "Gas", "Brake", "Steer" and "Handbrake" axes, a
// speedometer with the gear, and a minimap of the route with the truck and
// the next checkpoint. Draws nothing outside a level.
class DrivingHud {
 public:
  // feedInput: the controls set the axes (not while a replay sets them).
  void draw(engine::Runtime& runtime, const UiLayout& layout, const UiSkin& skin, UiArt& art, const HeldKeys& keys,
            bool feedInput = true);

  // Where the HUD's own pads go on this layout (empty outside a level).
  static std::vector<HudPad> pads(engine::Runtime& runtime, const UiLayout& layout, const UiSkin& skin);

 private:
  void drawControls(engine::Runtime& runtime, const UiLayout& layout, const std::vector<HudPad>& pads,
                    UiArt& art, const HeldKeys& keys, bool feedInput);
  void drawSpeedometer(const glm::vec4& r, const UiSkin& skin);
  void drawMinimap(engine::Runtime& runtime, const glm::vec4& r, const UiSkin& skin, UiArt& art);
  // The roads' triangles seen from above, gathered once per scene load.
  void gatherRoads(engine::Runtime& runtime);

  float wheelAngle_ = 0.0f;  // steering wheel, -1..1
  std::vector<app::GroundTriangle> roads_, trafficRoads_;
  std::vector<std::pair<glm::vec2, glm::vec2>> rails_;  // the guard rails, end to end (x, z)
  std::uint64_t roadsLoad_ = ~std::uint64_t{0};
};

}  // namespace desktop
