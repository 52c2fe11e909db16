#include "engine/ui/rect_transform.h"

#include "engine/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

Canvas* Canvas::of(const Component& element) {
  return element.gameObject().getComponentInParent<Canvas>();
}

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  return parent ? parent->gameObject().getComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentCanvasRect() const {
  if (RectTransform* parent = parentRect()) return parent->canvasRect();
  // A canvas itself, or an element straight under a plain object.
  const Canvas* owner = canvas();
  const glm::vec2 size = owner ? owner->referenceSize() : glm::vec2(0.0f);
  return {0.0f, 0.0f, size.x, size.y};
}

glm::vec2 RectTransform::size() const { return canvasRect().size(); }

void RectTransform::setSize(glm::vec2 size) {
  sizeDelta_ = size - parentCanvasRect().size() * (anchorMax_ - anchorMin_);
}

Rect RectTransform::rect() const {
  const glm::vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect RectTransform::canvasRect() const {
  // A root canvas covers its reference size, whatever its own fields say.
  if (!parentRect()) {
    if (const Canvas* own = getComponent<Canvas>())
      return {0.0f, 0.0f, own->referenceSize().x, own->referenceSize().y};
  }
  const Rect parent = parentCanvasRect();
  const glm::vec2 lo = parent.min() + anchorMin_ * parent.size();
  const glm::vec2 hi = parent.min() + anchorMax_ * parent.size();
  const glm::vec2 s = (hi - lo) + sizeDelta_;
  // The pivot sits at the anchored position measured from the anchor point
  // that the pivot picks out between the two anchors.
  const glm::vec2 pivotAt = lo + (hi - lo) * pivot_ + anchoredPosition_;
  const glm::vec2 corner = pivotAt - pivot_ * s;
  return {corner.x, corner.y, s.x, s.y};
}

Canvas* RectTransform::canvas() const { return Canvas::of(*this); }

}  // namespace engine
