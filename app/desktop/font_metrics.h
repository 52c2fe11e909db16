#pragma once

#include "engine/ui/text_metrics.h"

struct ImFont;

namespace desktop {

// Text layout measured with the window's font, so labels wrap where the
// player sees them wrap. The font must outlive the runtime it serves.
class FontMetrics final : public engine::TextMetrics {
 public:
  explicit FontMetrics(const ImFont* font) : font_(font) {}
  float advance(char32_t character, int fontSize) const override;
  float lineHeight(int fontSize) const override;

 private:
  const ImFont* font_;
};

}  // namespace desktop
