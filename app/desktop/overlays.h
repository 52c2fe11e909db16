#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Runtime;
}

namespace desktop {

struct UiActions;
class UiArt;
class UiSkin;

// What the platform puts over the game, as a player would see it: the ad
// SDK's banners, full-screen ad card and consent form, and Android's share
// sheet. Buttons here act through the SDK and the bridge.
class Overlays {
 public:
  Overlays(const UiSkin& skin, UiArt& art) : skin_(skin), art_(art) {}
  void draw(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions);
  // How many things were drawn last frame (banners, cards, dialogs).
  int drawnLastFrame() const { return drawn_; }

 private:
  void drawAds(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions);
  void drawShareSheet(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions);
  // A centred card in the game's look: title, wrapped body, a row of buttons
  // (the first one primary). Returns the index of the button pressed, or -1.
  int card(const char* id, glm::vec2 screen, const std::string& title, const std::string& body,
           const std::vector<std::string>& buttons, const std::string& icon);

  const UiSkin& skin_;
  UiArt& art_;
  int drawn_ = 0;
};

}  // namespace desktop
