#pragma once

#include <memory>

namespace engine {

class Runtime;

// Measures glyphs for text layout. Headless runs use FixedTextMetrics; the
// desktop front end installs one backed by its real font.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Horizontal advance of one character at this font size.
  virtual float advance(char32_t character, int fontSize) const = 0;
  virtual float lineHeight(int fontSize) const = 0;

  // The runtime's metrics (fixed ones unless a front end installed others).
  static const TextMetrics& of(Runtime& runtime);
  static const TextMetrics& current();
  // Null puts the fixed metrics back.
  static void install(Runtime& runtime, std::shared_ptr<const TextMetrics> metrics);
};

// Every glyph half the font size wide, lines 1.2 font sizes apart.
class FixedTextMetrics final : public TextMetrics {
 public:
  static constexpr float kAdvancePerSize = 0.5f;
  static constexpr float kLineHeightPerSize = 1.2f;
  float advance(char32_t, int fontSize) const override { return kAdvancePerSize * fontSize; }
  float lineHeight(int fontSize) const override { return kLineHeightPerSize * fontSize; }
};

}  // namespace engine
