#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace desktop {

class UiSkin;
struct WidgetLook;

// One UI element placed on the screen this frame.
struct LaidOut {
  engine::GameObject* object = nullptr;
  glm::vec4 screen{0.0f};  // min x, min y, max x, max y in pixels, origin top left
  glm::vec4 paint{0.0f};   // where its picture goes: the whole screen for a backdrop
  float scale = 1.0f;      // pixels per canvas unit
  bool insideWidget = false;  // a part of a button's picture, not a control of its own
  const WidgetLook* look = nullptr;
};

// Lays the canvases out on a screen of any shape. The reference layout
// (1920 x 1080 units) is scaled to fit the content area: the safe area (a
// notch and home bar on a long phone) minus the bands the banners take.
// Elements near an edge of a full-screen parent stay pinned to that edge,
// the rest keep to the middle; the skin's places pin any element exactly.
// Needs no window, so tests lay the real scenes out at any shape.
class UiLayout {
 public:
  // banners: x, y, w, h in pixels.
  void compute(engine::Runtime& runtime, glm::vec2 screen, const std::vector<glm::vec4>& banners,
               const UiSkin& skin);

  const std::vector<LaidOut>& elements() const { return elements_; }
  const LaidOut* find(const engine::GameObject& object) const;
  // min x, min y, max x, max y in pixels.
  glm::vec4 safeArea() const { return safe_; }
  glm::vec4 contentArea() const { return content_; }
  glm::vec2 screen() const { return screen_; }
  // Pixels per reference unit in the content area.
  float scale() const { return scale_; }
  // A screen taller than wide: the skin's upright places apply.
  bool upright() const { return screen_.x < screen_.y; }
  // A HUD slot in the content area; `fallback` (reference place) when the
  // skin has none.
  glm::vec4 hudRect(const UiSkin& skin, const std::string& slot, glm::vec2 anchor, glm::vec2 at,
                    glm::vec2 size) const;

  static glm::vec4 safeAreaOf(glm::vec2 screen);
  // Pixels per density-independent unit (what banners are sized in): a
  // screen whose short side is this long reads like a phone's.
  static float densityOf(glm::vec2 screen);

 private:
  struct Frame;
  void gather(engine::GameObject& object, const Frame& frame, const UiSkin& skin, bool insideWidget);
  void fitAcross(std::size_t first);

  std::vector<LaidOut> elements_;
  glm::vec4 safe_{0.0f}, content_{0.0f};
  glm::vec2 screen_{0.0f};
  float scale_ = 1.0f;
};

}  // namespace desktop
