#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/rect_transform.h"

struct ImFont;

namespace engine {
class Canvas;
class GameObject;
class Runtime;
}  // namespace engine

namespace desktop {

// What the player did to the UI this frame, run between frames (where the
// game expects button handlers) in the order it happened.
struct UiActions {
  std::vector<std::function<void()>> pending;
  std::vector<std::string> clicked;  // binding names (or paths) of clicked buttons, for the trace

  void run();
};

// Maps a canvas's reference rectangle onto the window: one uniform scale,
// centred, so the layout keeps its proportions on any window shape.
struct CanvasMapping {
  float scale = 1.0f;
  glm::vec2 offset{0.0f};
  float referenceHeight = 0.0f;

  static CanvasMapping fit(glm::vec2 referenceSize, glm::vec2 screen);
  // Canvas rectangle (origin lower left) to screen pixels (origin top left).
  glm::vec4 toScreen(const engine::Rect& r) const;
};

// Draws the UI toolkit's canvases with Dear ImGui, in sort order and in
// hierarchy order within each, and turns clicks, drags and typing into the
// widgets' own calls (Button::click, Slider::slide, InputField::type, ...).
// Must run between ImGui::NewFrame() and ImGui::Render().
class UiPainter {
 public:
  void draw(engine::Runtime& runtime, glm::vec2 screen, ImFont* font, UiActions& actions);

  // The screen rectangle (x, y, w, h) the last frame drew this object at.
  bool screenRectOf(const engine::GameObject& object, glm::vec4* rect) const;

 private:
  struct Element {
    engine::GameObject* object;
    glm::vec4 screen;  // min x, min y, max x, max y
    float scale;
    bool insideWidget;  // a child of a button or trigger: its picture, not a blocker
  };
  void gather(engine::GameObject& object, const CanvasMapping& mapping, bool insideWidget);
  void paint(const Element& e, ImFont* font) const;
  void interact(const Element& e, UiActions& actions);

  std::vector<Element> elements_;
  struct Edit {
    std::array<char, 256> buffer{};
    bool editing = false;
  };
  std::map<const void*, Edit> edits_;
};

}  // namespace desktop
