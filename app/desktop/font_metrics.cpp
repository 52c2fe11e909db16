/*
 * Scales the advance widths of ImGui's font to the asked size for text layout; characters above
 * 0xFFFF count as '?', and without a usable font each is half the size wide.
 */
#include "app/desktop/font_metrics.h"

#include <imgui.h>

namespace desktop {

float FontMetrics::advance(char32_t character, int fontSize) const {
  if (!font_ || font_->FontSize <= 0.0f) return 0.5f * fontSize;
  const auto c = static_cast<ImWchar>(character <= 0xFFFF ? character : U'?');
  return font_->GetCharAdvance(c) * static_cast<float>(fontSize) / font_->FontSize;
}

float FontMetrics::lineHeight(int fontSize) const {
  return 1.2f * static_cast<float>(fontSize);
}

}  // namespace desktop
