#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/ui_layout.h"
#include "app/desktop/ui_style.h"
#include "engine/game_object.h"
#include "engine/ref.h"

struct ImFont;
struct ImDrawList;

namespace engine {
class Runtime;
}  // namespace engine

namespace desktop {

class UiArt;
class UiSkin;

// One thing the player did to the UI: an input of app/window_input.h, its
// words before the widget's path, and the widget (none for the platform's
// dialogs). The widget's path is taken when the input runs: one gone by
// then (a scene load) takes nothing.
struct UiInput {
  std::string verb;
  std::string args;
  std::optional<engine::Ref<engine::GameObject>> widget;
};

// What the player did to the UI this frame, run between frames (where the
// game expects button handlers) in the order it happened.
struct UiActions {
  std::vector<UiInput> pending;

  void add(std::string verb, std::string args = {}, engine::GameObject* widget = nullptr);
};

// Draws the UI toolkit's canvases with Dear ImGui, laid out for the screen's
// shape and styled by the content's skin, and turns clicks, drags and typing
// into the widgets' own calls (Button::click, Slider::slide, ...). Must run
// between ImGui::NewFrame() and ImGui::Render().
class UiPainter {
 public:
  UiPainter(const UiSkin& skin, UiArt& art) : skin_(skin), art_(art) {}

  // banners: x, y, w, h in pixels, kept clear of the game's UI.
  void draw(engine::Runtime& runtime, glm::vec2 screen, const std::vector<glm::vec4>& banners, ImFont* font,
            UiActions& actions);

  // The screen rectangle (x, y, w, h) the last frame drew this object at.
  bool screenRectOf(const engine::GameObject& object, glm::vec4* rect) const;
  const UiLayout& layout() const { return layout_; }

 private:
  void paint(const LaidOut& e, const Styled& s, ImFont* font);
  void paintText(const Styled& s, ImFont* font) const;
  void picture(const std::string& name, glm::vec4 r, glm::vec4 tint, bool keepAspect) const;
  void interact(const LaidOut& e, UiActions& actions);

  const UiSkin& skin_;
  UiArt& art_;
  UiLayout layout_;
  std::vector<Styled> styled_;
  struct Edit {
    std::array<char, 256> buffer{};
    bool editing = false;
  };
  std::map<const void*, Edit> edits_;
};

// Draws a picture by name into r (min x, min y, max x, max y) on the list.
void drawPicture(ImDrawList* draw, UiArt& art, const std::string& name, glm::vec4 r, glm::vec4 tint,
                 bool keepAspect);

}  // namespace desktop
