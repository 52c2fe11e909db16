#include "app/desktop/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/ui_skin.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace desktop {

namespace {

constexpr float kBannerGap = 6.0f;  // pixels between a banner and the game's UI

bool near(float a, float b) { return std::abs(a - b) < 0.5f; }

// Whether an element covers its canvas's whole reference rectangle: a
// backdrop, or a screen-sized group of controls.
bool fillsCanvas(const engine::RectTransform& rect, glm::vec2 reference) {
  const engine::Rect r = rect.canvasRect();
  return near(r.x, 0) && near(r.y, 0) && near(r.width, reference.x) && near(r.height, reference.y);
}

// Pixels per reference unit for a canvas on this content area. Held
// sideways, the whole reference fits. Held upright, the reference fits
// turned a quarter (its short side across the screen): the UI keeps the
// size it has on a phone held sideways, elements pinned to an edge follow
// it inward, and the middle stays the middle.
float fitScale(glm::vec2 area, glm::vec2 reference) {
  if (area.x >= area.y) return std::min(area.x / reference.x, area.y / reference.y);
  return std::min(area.x / reference.y, area.y / reference.x);
}

}  // namespace

// A parent's rectangle in logical canvas units (origin lower left), and
// whether it is the whole logical canvas (its children may pin to edges).
struct UiLayout::Frame {
  engine::Rect rect;
  bool full = false;
  bool pin = true;  // children near an edge follow it
  glm::vec2 reference{1920.0f, 1080.0f};
  // Logical canvas units to screen pixels.
  float scale = 1.0f;
  glm::vec2 origin{0.0f};  // pixels of the logical canvas's upper-left corner
  float height = 0.0f;     // logical canvas height

  glm::vec4 toScreen(const engine::Rect& r) const {
    const float x = origin.x + r.x * scale;
    const float y = origin.y + (height - r.y - r.height) * scale;
    return {x, y, x + r.width * scale, y + r.height * scale};
  }
};

glm::vec4 UiLayout::safeAreaOf(glm::vec2 screen) {
  const float aspect = screen.x / std::max(screen.y, 1.0f);
  if (aspect > 1.95f) {
    // A long phone held sideways: the notch on one side (either, so both
    // are kept clear) and the home bar at the bottom.
    const float side = screen.x * 0.055f;
    return {side, screen.y * 0.02f, screen.x - side, screen.y * 0.955f};
  }
  const float m = std::min(screen.x, screen.y) * 0.015f;
  return {m, m, screen.x - m, screen.y - m};
}

float UiLayout::densityOf(glm::vec2 screen) { return std::max(1.0f, std::min(screen.x, screen.y) / 480.0f); }

void UiLayout::compute(engine::Runtime& runtime, glm::vec2 screen, const std::vector<glm::vec4>& banners,
                       const UiSkin& skin) {
  elements_.clear();
  screen_ = screen;
  safe_ = safeAreaOf(screen);
  content_ = safe_;
  for (const glm::vec4& b : banners) {
    if (b.z <= 0.0f || b.w <= 0.0f) continue;
    if (b.y + b.w * 0.5f < screen.y * 0.5f) {
      content_.y = std::max(content_.y, b.y + b.w + kBannerGap);
    } else {
      content_.w = std::min(content_.w, b.y - kBannerGap);
    }
  }
  if (content_.w - content_.y < screen.y * 0.4f) content_ = safe_;  // never squeeze the game to nothing

  std::vector<engine::Canvas*> canvases;
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    auto* canvas = obj.getComponent<engine::Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    // A canvas inside another is laid out as part of it.
    const engine::Transform* parent = obj.transform().parent();
    if (parent && parent->gameObject().getComponentInParent<engine::Canvas>()) return;
    canvases.push_back(canvas);
  });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder() < b->sortOrder(); });
  const glm::vec2 area(content_.z - content_.x, content_.w - content_.y);
  for (engine::Canvas* c : canvases) {
    Frame f;
    f.reference = glm::max(c->referenceSize(), glm::vec2(1.0f));
    f.scale = fitScale(area, f.reference);
    const glm::vec2 logical = area / f.scale;
    f.rect = {0, 0, logical.x, logical.y};
    f.full = true;
    f.height = logical.y;
    f.origin = {content_.x, content_.y};
    scale_ = f.scale;
    gather(c->gameObject(), f, skin, false);
  }
}

void UiLayout::gather(engine::GameObject& object, const Frame& frame, const UiSkin& skin, bool insideWidget) {
  if (!object.activeInHierarchy()) return;
  Frame mine = frame;
  if (auto* rect = object.getComponent<engine::RectTransform>()) {
    engine::Rect r;
    const bool isCanvas = object.getComponent<engine::Canvas>() != nullptr;
    const Place* place = skin.place(object, upright());
    if (isCanvas || fillsCanvas(*rect, frame.reference)) {
      r = isCanvas ? frame.rect : (frame.full ? frame.rect : rect->canvasRect());
      mine.full = frame.full || isCanvas;
    } else {
      const engine::Rect own = rect->canvasRect();  // in the reference frame
      const engine::Rect parentRef = [&] {
        const engine::Transform* p = object.transform().parent();
        const auto* pr = p ? p->gameObject().getComponent<engine::RectTransform>() : nullptr;
        return pr ? pr->canvasRect() : engine::Rect{0, 0, frame.reference.x, frame.reference.y};
      }();
      glm::vec2 size = own.size();
      glm::vec2 centre;
      if (place) {
        if (place->size.x > 0.0f && place->size.y > 0.0f) size = place->size;
        centre = frame.rect.min() + place->anchor * frame.rect.size() + place->at;
      } else {
        // Where the element sits from its parent's middle in the reference
        // layout, moved with the nearer edge when it lies near one.
        glm::vec2 off = own.center() - parentRef.center();
        const glm::vec2 grow = (frame.rect.size() - parentRef.size()) * 0.5f;
        const bool point = rect->anchorMin() == rect->anchorMax();
        if (frame.full && frame.pin && point) {
          // Outward with a wider frame, inward with a narrower one (upright).
          if (std::abs(off.x) > frame.reference.x * 0.25f) off.x += std::copysign(1.0f, off.x) * grow.x;
          if (std::abs(off.y) > frame.reference.y * 0.25f) off.y += std::copysign(1.0f, off.y) * grow.y;
        }
        if (!point) size += grow * 2.0f * (rect->anchorMax() - rect->anchorMin());
        centre = frame.rect.center() + off;
      }
      r = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
      mine.full = false;
    }
    mine.rect = r;
    const WidgetLook* look = skin.look(object);
    if (look && look->card.x > 0.0f) mine.pin = false;
    LaidOut e;
    e.object = &object;
    e.screen = frame.toScreen(r);
    e.paint = mine.full && !isCanvas ? glm::vec4(0, 0, screen_.x, screen_.y) : e.screen;
    e.scale = frame.scale;
    e.insideWidget = insideWidget;
    e.look = look;
    if (!isCanvas) elements_.push_back(e);
  }
  const bool widget = insideWidget || object.getComponent<engine::Selectable>() ||
                      object.getComponent<engine::EventTrigger>();
  const std::size_t first = elements_.size();
  for (engine::Transform* child : object.transform().children()) {
    gather(child->gameObject(), mine, skin, widget);
  }
  if (upright() && mine.full && !object.getComponent<engine::Canvas>()) fitAcross(first);
}

// A screen's panel holds rows made for a screen held sideways; held
// upright, a row may be wider than the content area. Then everything the
// panel holds shrinks alike about the middle until it fits across. (Held
// sideways, the reference fits whole; what pokes past the edge there is
// meant to.)
void UiLayout::fitAcross(std::size_t first) {
  float lo = content_.x, hi = content_.z;
  for (std::size_t i = first; i < elements_.size(); ++i) {
    lo = std::min(lo, elements_[i].screen.x);
    hi = std::max(hi, elements_[i].screen.z);
  }
  if (lo >= content_.x - 0.5f && hi <= content_.z + 0.5f) return;
  const glm::vec2 mid((content_.x + content_.z) * 0.5f, (content_.y + content_.w) * 0.5f);
  const float k = (content_.z - content_.x) * 0.5f / std::max(mid.x - lo, hi - mid.x);
  auto shrink = [&](glm::vec4 r) {
    return glm::vec4(mid.x + (r.x - mid.x) * k, mid.y + (r.y - mid.y) * k, mid.x + (r.z - mid.x) * k,
                     mid.y + (r.w - mid.y) * k);
  };
  for (std::size_t i = first; i < elements_.size(); ++i) {
    LaidOut& e = elements_[i];
    if (e.paint == e.screen) e.paint = shrink(e.paint);  // a backdrop keeps the whole screen
    e.screen = shrink(e.screen);
    e.scale *= k;
  }
}

const LaidOut* UiLayout::find(const engine::GameObject& object) const {
  for (const LaidOut& e : elements_) {
    if (e.object == &object) return &e;
  }
  return nullptr;
}

glm::vec4 UiLayout::hudRect(const UiSkin& skin, const std::string& slot, glm::vec2 anchor, glm::vec2 at,
                            glm::vec2 size) const {
  if (const Place* p = skin.hudPlace(slot, upright())) {
    anchor = p->anchor;
    at = p->at;
    if (p->size.x > 0.0f) size = p->size;
  }
  const glm::vec2 area(content_.z - content_.x, content_.w - content_.y);
  const glm::vec2 centre(content_.x + anchor.x * area.x + at.x * scale_,
                         content_.w - anchor.y * area.y - at.y * scale_);
  const glm::vec2 half = size * scale_ * 0.5f;
  return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

}  // namespace desktop
