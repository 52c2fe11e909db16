/*
 * Breaks a label's text into lines and derives its preferred size and visible lines from them.
 * Text splits at '\n' into paragraphs, and a LineBreaker fills lines greedily with words, measured
 * through the runtime's TextMetrics. No layout is cached: each query breaks the text again, so new
 * text or metrics count from the next call. The metrics sit in a per-runtime slot created on first
 * use.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/per_runtime.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_metrics.h"

namespace engine {

namespace {

// Holds the runtime's installed metrics.
struct TextMetricsSlot : RuntimeSystem {
  std::shared_ptr<const TextMetrics> metrics = std::make_shared<FixedTextMetrics>();
};

// Length in bytes of the UTF-8 sequence starting with this byte; stray
// continuation bytes count as one character so bad text still lays out.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

char32_t decode(std::string_view s, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (length == 1) return byte(at);
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
  // bytes C3 A9, 0xC3 gives 3, then (3 << 6) | 0x29 is 0xE9.
  char32_t c = byte(at) & (0x7F >> length);
  for (std::size_t i = 1; i < length && at + i < s.size(); ++i)
    c = (c << 6) | (byte(at + i) & 0x3F);
  return c;
}

// Visits each character with its byte range.
template <class F>
void forEachCharacter(std::string_view s, F&& visit) {
  for (std::size_t i = 0; i < s.size();) {
    // Capped at the bytes left, so a sequence cut short by the end of the text stays in range.
    const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
    visit(decode(s, i, n), i, n);
    i += n;
  }
}

float measure(const TextMetrics& metrics, int fontSize, std::string_view s) {
  float w = 0.0f;
  forEachCharacter(
      s, [&](char32_t c, std::size_t, std::size_t) { w += metrics.advance(c, fontSize); });
  return w;
}

// Greedy line breaking of one paragraph (no '\n' inside).
class LineBreaker {
 public:
  LineBreaker(const TextMetrics& metrics, int fontSize, float width, std::vector<std::string>& out)
      : metrics_(metrics), fontSize_(fontSize), width_(width), out_(out) {}

  void paragraph(std::string_view p) {
    std::size_t i = 0;
    while (i < p.size()) {
      // Spaces only separate words: runs collapse to one, and leading or trailing ones vanish.
      if (p[i] == ' ') {
        ++i;
        continue;
      }
      const std::size_t end = std::min(p.find(' ', i), p.size());
      word(p.substr(i, end - i));
      i = end;
    }
    // Flushes even when nothing was collected, so an empty paragraph still takes a blank line.
    flush();
  }

 private:
  void word(std::string_view w) {
    const float ww = measure(metrics_, fontSize_, w);
    const float space = metrics_.advance(U' ', fontSize_);
    // With 7 units per character and a width of 50, "hello" (35), a space and "to" (14) need 56,
    // so "to" starts a new line.
    if (!line_.empty() && lineWidth_ + space + ww <= width_) {
      line_ += ' ';
      line_ += w;
      lineWidth_ += space + ww;
      return;
    }
    if (!line_.empty()) flush();
    if (ww <= width_) {
      line_ = w;
      lineWidth_ = ww;
      return;
    }
    // Too wide for any line: break it between characters.
    forEachCharacter(w, [&](char32_t c, std::size_t at, std::size_t n) {
      const float cw = metrics_.advance(c, fontSize_);
      // The empty check puts at least one character on a line, even at width 0. The last piece
      // stays in line_, so the next word may join it.
      if (!line_.empty() && lineWidth_ + cw > width_) flush();
      line_ += w.substr(at, n);
      lineWidth_ += cw;
    });
  }

  void flush() {
    out_.push_back(line_);
    line_.clear();
    lineWidth_ = 0.0f;
  }

  const TextMetrics& metrics_;
  int fontSize_;
  float width_;
  std::vector<std::string>& out_;
  std::string line_;
  float lineWidth_ = 0.0f;
};

}  // namespace

const TextMetrics& TextMetrics::of(Runtime& runtime) {
  return *perRuntime<TextMetricsSlot>(runtime).metrics;
}

const TextMetrics& TextMetrics::current() { return of(Runtime::current()); }

void TextMetrics::install(Runtime& runtime, std::shared_ptr<const TextMetrics> metrics) {
  // The slot drops its share of the old metrics, so don't keep a reference from of() or current()
  // across this call.
  perRuntime<TextMetricsSlot>(runtime).metrics =
      metrics ? std::move(metrics) : std::make_shared<FixedTextMetrics>();
}

std::vector<std::string> Text::layoutLines(float width) const {
  std::vector<std::string> lines;
  // Empty text has no lines, while a lone '\n' gives two blank ones.
  if (text_.empty()) return lines;
  // Without wrapping the limit is infinite, so width never breaks a line; a negative width counts
  // as 0.
  const float limit = wordWrap() ? std::max(width, 0.0f) : std::numeric_limits<float>::infinity();
  LineBreaker breaker(TextMetrics::current(), fontSize_, limit, lines);
  std::string_view rest = text_;
  while (true) {
    const std::size_t br = rest.find('\n');
    breaker.paragraph(rest.substr(0, br));
    if (br == std::string_view::npos) break;
    rest = rest.substr(br + 1);
  }
  return lines;
}

float Text::lineStep(const TextMetrics& metrics) const {
  return metrics.lineHeight(fontSize_) * lineSpacing_;
}

float Text::preferredHeight(float width) const {
  return static_cast<float>(layoutLines(width).size()) * lineStep(TextMetrics::current());
}

float Text::preferredHeight() const {
  const RectTransform* rect = getComponent<RectTransform>();
  return preferredHeight(rect ? rect->size().x : std::numeric_limits<float>::infinity());
}

float Text::preferredWidth() const {
  const TextMetrics& metrics = TextMetrics::current();
  float widest = 0.0f;
  for (const std::string& line : layoutLines(std::numeric_limits<float>::infinity())) {
    widest = std::max(widest, measure(metrics, fontSize_, line));
  }
  return widest;
}

std::vector<std::string> Text::visibleLines(float width, float height) const {
  std::vector<std::string> lines = layoutLines(width);
  if (vertical_ == VerticalOverflow::Overflow) return lines;
  const float step = lineStep(TextMetrics::current());
  // At a step of 16.8 a height of 40 fits 2 whole lines. With zero or negative line spacing there
  // is no step to divide by, so all lines stay.
  const auto fit =
      step > 0.0f ? static_cast<std::size_t>(std::max(height, 0.0f) / step) : lines.size();
  if (lines.size() > fit) lines.resize(fit);
  return lines;
}

}  // namespace engine
