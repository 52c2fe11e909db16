/*
 * Judges how well one colour reads on another: channels are made linear, weighted into a
 * luminance, and two luminances give a ratio. A see-through background is judged over black and
 * white, and the lower ratio counts.
 */
#include "app/desktop/ui_colour.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

}  // namespace

float luminance(const glm::vec4& c) {
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(const glm::vec4& a, const glm::vec4& b) {
  const float la = luminance(a), lb = luminance(b);
  // The 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

glm::vec4 over(const glm::vec4& top, const glm::vec4& bottom) {
  const float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a), top.b * a + bottom.b * (1 - a), 1.0f};
}

float worstContrast(const glm::vec4& ink, const glm::vec4& back) {
  if (back.a >= 0.999f) return contrastRatio(ink, back);
  return std::min(contrastRatio(ink, over(back, {0, 0, 0, 1})), contrastRatio(ink, over(back, {1, 1, 1, 1})));
}

glm::vec4 inkFor(const glm::vec4& back, const glm::vec4& light, const glm::vec4& dark) {
  // A tie goes to the light ink.
  return worstContrast(light, back) >= worstContrast(dark, back) ? light : dark;
}

}  // namespace desktop
