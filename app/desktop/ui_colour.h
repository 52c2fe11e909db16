#pragma once

#include <glm/glm.hpp>

namespace desktop {

// Relative luminance of an sRGB colour (alpha ignored), 0 black .. 1 white.
float luminance(const glm::vec4& c);
// The WCAG contrast ratio of two opaque colours, 1 .. 21.
float contrastRatio(const glm::vec4& a, const glm::vec4& b);
// `top` with its alpha laid over an opaque `bottom`.
glm::vec4 over(const glm::vec4& top, const glm::vec4& bottom);
// The lowest contrast of `ink` against `back`, where `back` may let any
// world colour show through (its alpha below 1): judged over black and white.
float worstContrast(const glm::vec4& ink, const glm::vec4& back);
// Light or dark, whichever reads better on `back`.
glm::vec4 inkFor(const glm::vec4& back, const glm::vec4& light, const glm::vec4& dark);

}  // namespace desktop
