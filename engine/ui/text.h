#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace engine {

class TextMetrics;

enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

// A text label. Layout uses the runtime's text metrics, so headless runs and
// the desktop agree on what wraps where only as far as their fonts agree.
// Setting the text raises nothing.
class Text : public Behaviour {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  // Sizes below 1 are raised to 1.
  void setFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
  glm::vec4 color() const { return color_; }
  void setColor(const glm::vec4& color) { color_ = color; }
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float spacing) { lineSpacing_ = spacing; }
  HorizontalOverflow horizontalOverflow() const { return horizontal_; }
  void setHorizontalOverflow(HorizontalOverflow mode) { horizontal_ = mode; }
  VerticalOverflow verticalOverflow() const { return vertical_; }
  void setVerticalOverflow(VerticalOverflow mode) { vertical_ = mode; }
  bool wordWrap() const { return horizontal_ == HorizontalOverflow::Wrap; }
  void setWordWrap(bool wrap) {
    horizontal_ = wrap ? HorizontalOverflow::Wrap : HorizontalOverflow::Overflow;
  }

  // The lines the text breaks into at this width (explicit line breaks
  // always; words wrap when word wrap is on, and a word wider than the line
  // breaks between characters).
  std::vector<std::string> layoutLines(float width) const;
  // Height the text needs at this width.
  float preferredHeight(float width) const;
  // At the width of this object's RectTransform (unbounded without one).
  float preferredHeight() const;
  // Width of the longest line with no wrapping.
  float preferredWidth() const;
  // Lines shown in a box of this size: all with vertical overflow, those
  // that fit otherwise.
  std::vector<std::string> visibleLines(float width, float height) const;

 private:
  float lineStep(const TextMetrics& metrics) const;

  std::string text_;
  int fontSize_ = 14;
  glm::vec4 color_{0.2f, 0.2f, 0.2f, 1.0f};
  float lineSpacing_ = 1.0f;
  HorizontalOverflow horizontal_ = HorizontalOverflow::Wrap;
  VerticalOverflow vertical_ = VerticalOverflow::Truncate;
};

}  // namespace engine
