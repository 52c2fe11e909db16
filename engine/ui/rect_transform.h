#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle: position of its lower-left corner and its size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

// The layout rectangle of a UI element, added next to its Transform. The
// anchors are fractions of the parent rectangle (0,0 lower left, 1,1 upper
// right); with both anchors at one point the size is sizeDelta, with spread
// anchors the element stretches and sizeDelta adds to the anchored span. An
// element without a RectTransform parent lays out in its canvas's reference
// size.
class RectTransform : public Component {
 public:
  glm::vec2 anchoredPosition() const { return anchoredPosition_; }
  void setAnchoredPosition(glm::vec2 p) { anchoredPosition_ = p; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(glm::vec2 d) { sizeDelta_ = d; }
  glm::vec2 anchorMin() const { return anchorMin_; }
  void setAnchorMin(glm::vec2 a) { anchorMin_ = a; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  void setAnchorMax(glm::vec2 a) { anchorMax_ = a; }
  void setAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  glm::vec2 pivot() const { return pivot_; }
  void setPivot(glm::vec2 p) { pivot_ = p; }

  // The actual size, anchors and parent included.
  glm::vec2 size() const;
  // Changes sizeDelta so that size() becomes this, anchors kept.
  void setSize(glm::vec2 size);
  // Relative to the pivot, like a local rectangle.
  Rect rect() const;
  // In canvas units from the canvas's lower-left corner.
  Rect canvasRect() const;

  // The canvas this element belongs to: the nearest one up the hierarchy.
  Canvas* canvas() const;

 private:
  RectTransform* parentRect() const;
  Rect parentCanvasRect() const;

  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
};

}  // namespace engine
