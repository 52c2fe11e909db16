#pragma once

#include <glm/glm.hpp>

namespace engine {
class Runtime;
}

namespace desktop {

struct UiActions;

// What the platform puts over the game, as a player would see it: the ad
// SDK's banners, full-screen ad card and consent form, and Android's share
// sheet. Buttons here act through the SDK and the bridge.
class Overlays {
 public:
  void draw(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions);
  // How many things were drawn last frame (banners, cards, dialogs).
  int drawnLastFrame() const { return drawn_; }

 private:
  void drawAds(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions);
  void drawShareSheet(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions);
  int drawn_ = 0;
};

}  // namespace desktop
