/*
 * Reads JSON text into an nlohmann::json value in one forward pass and gives up at the first thing
 * it does not take. parsePlainJson() runs one PlainParser, whose value() picks a reader by the
 * next character; object() and array() call value() again for what they hold. All readers move one
 * shared cursor, at_, and leave it just past what they read. A false from any reader ends the
 * whole parse, so none of them rewinds the cursor or clears a half-built result.
 */
#include "scenes/content/plain_json.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace scenes {

namespace {

class PlainParser {
 public:
  // Only pointers into the text are kept, so its characters must outlive the parser.
  explicit PlainParser(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool document(nlohmann::json& out) {
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return at_ == end_;
  }

 private:
  // Nesting recurses on the call stack, which this bounds. The outermost bracket is depth 1, so
  // 256 open brackets pass and the 257th fails.
  static constexpr int kMaxDepth = 256;

  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool literal(std::string_view word) {
    // The length is compared first, so the view of the word cannot reach past end_.
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value(nlohmann::json& out, int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      default: return number(out);
    }
  }

  bool object(nlohmann::json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++at_;
    out = nlohmann::json::object();
    skipSpace();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    std::string key;
    for (;;) {
      skipSpace();
      // string() steps over the opening quote unchecked, so the quote is tested here. This also
      // refuses a comma before the closing brace, as in {"a":1,}.
      if (at_ == end_ || *at_ != '"' || !string(key)) return false;
      skipSpace();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      skipSpace();
      // As nlohmann's parser: a repeated key takes the later value.
      if (!value(out[key], depth)) return false;
      skipSpace();
      if (at_ == end_) return false;
      if (*at_ == '}') {
        ++at_;
        return true;
      }
      if (*at_++ != ',') return false;
    }
  }

  bool array(nlohmann::json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++at_;
    out = nlohmann::json::array();
    skipSpace();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    // The entries wait on one stack shared by every level, so each array is
    // made once at its size rather than grown.
    const std::size_t base = pending_.size();
    for (;;) {
      skipSpace();
      // A local rather than a slot in pending_, as a nested array may grow that vector while this
      // entry is read.
      nlohmann::json entry;
      if (!value(entry, depth)) return false;
      pending_.push_back(std::move(entry));
      skipSpace();
      if (at_ == end_) return false;
      if (*at_ == ']') {
        ++at_;
        // base is an index because nested pushes can move the vector; the iterator is made only
        // now. In [1,[2,3]] the inner array starts at base 1, takes 2 and 3, and leaves the outer
        // 1 waiting.
        const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(base);
        out.get_ref<nlohmann::json::array_t&>().assign(std::make_move_iterator(first),
                                                      std::make_move_iterator(pending_.end()));
        pending_.erase(first, pending_.end());
        return true;
      }
      if (*at_++ != ',') return false;
    }
  }

  // Plain ASCII with the one-letter escapes; the rest goes to nlohmann.
  bool string(std::string& out) {
    out.clear();
    ++at_;
    // run marks the first character not yet copied: plain stretches are appended whole, at an
    // escape or at the closing quote.
    const char* run = at_;
    for (;;) {
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        out.append(run, at_);
        ++at_;
        return true;
      }
      if (c < 0x20 || c >= 0x80) return false;
      if (c != '\\') {
        ++at_;
        continue;
      }
      out.append(run, at_);
      if (++at_ == end_) return false;
      switch (*at_) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;
      }
      run = ++at_;
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // JSON's grammar exactly; an integer is unsigned, or signed when it has a
  // minus, as nlohmann keeps them.
  bool number(nlohmann::json& out) {
    const char* begin = at_;
    if (at_ != end_ && *at_ == '-') ++at_;
    if (at_ == end_ || !digit(*at_)) return false;
    // A leading zero stands alone: "01" stops after the 0, and the caller then refuses the 1.
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    bool integral = true;
    if (at_ != end_ && *at_ == '.') {
      integral = false;
      if (++at_ == end_ || !digit(*at_)) return false;
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      integral = false;
      if (++at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !digit(*at_)) return false;
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    if (integral && *begin == '-') {
      std::int64_t v = 0;
      const auto r = std::from_chars(begin, at_, v);
      // An integer that does not fit fails here rather than turning into a double.
      if (r.ec != std::errc() || r.ptr != at_) return false;
      out = v;
      return true;
    }
    if (integral) {
      std::uint64_t v = 0;
      const auto r = std::from_chars(begin, at_, v);
      if (r.ec != std::errc() || r.ptr != at_) return false;
      out = v;
      return true;
    }
    double v = 0.0;
    const auto r = std::from_chars(begin, at_, v);
    // A value outside a double's range, such as 1e400, ends here.
    if (r.ec != std::errc() || r.ptr != at_) return false;
    out = v;
    return true;
  }

  const char* at_;
  const char* end_;
  std::vector<nlohmann::json> pending_;
};

}  // namespace

std::optional<nlohmann::json> parsePlainJson(std::string_view text) {
  nlohmann::json out;
  // On failure the partly filled value is dropped. The text "null" is a success: an optional
  // holding a JSON null.
  if (!PlainParser(text).document(out)) return std::nullopt;
  return out;
}

}  // namespace scenes
