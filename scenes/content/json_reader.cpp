/*
 * Turns designer JSON text into checked values. parseJson builds the document, and a JsonReader
 * then wraps one node of it with the node's path and a pointer to an error list that derived
 * readers share. Typed reads look their key up through member, check kind and range, and on a
 * problem append a line and return a fallback, so reading goes on. Readers hold plain pointers, so
 * the document and the error vector must outlive them.
 */
#include "scenes/content/json_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <limits>

namespace scenes {

// Stands in for a node that is absent or of the wrong kind. Keyed reads on it find no object and
// return their fallbacks without a report.
const nlohmann::json JsonReader::kNull = nullptr;

namespace {
// Keys and values come from the file: a "\n" or a terminal escape in one
// must not break a report's line or reach the terminal.
std::string printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // A plain char may be negative. UTF-8 bytes would then fail the test below and index kHex out
    // of range; as unsigned they pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    // A newline, byte 10, becomes \x0A: the shift gives digit 0 and the mask gives digit A.
    out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  }
  return out;
}

std::string describe(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    // Covers the library's signed, unsigned and floating number kinds alike.
    default: return "a number";
  }
}

// Follows the parser through the document so an error can name where it
// stopped. The parser's callback sees each container open and close, each
// key and each plain value.
class PathTracker {
 public:
  bool operator()(int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start: frames_.push_back({false, 0, {}}); break;
      case Event::array_start: frames_.push_back({true, 0, {}}); break;
      case Event::key:
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
        break;
      case Event::object_end:
      case Event::array_end:
        // The pop comes first, so that nextEntry counts the closed container as a finished entry
        // of the array around it.
        if (!frames_.empty()) frames_.pop_back();
        nextEntry();
        break;
      case Event::value: nextEntry(); break;
    }
    // Returning true keeps the value; false would make the library drop it from the result.
    return true;
  }

  // Joins the open frames from the outside in. After {"levels":[{}, the object frame holds the key
  // levels and the array frame has counted one closed entry, which gives levels[1].
  std::string path() const {
    std::string out;
    for (const Frame& f : frames_) {
      if (f.isArray) {
        out += "[" + std::to_string(f.index) + "]";
      } else if (!f.key.empty()) {
        out += (out.empty() ? "" : ".") + f.key;
      }
    }
    return out.empty() ? "(top)" : out;
  }

 private:
  struct Frame {
    bool isArray;
    std::size_t index;
    // Kept until the object's next key arrives, so an error just after a value still names that
    // value's member.
    std::string key;
  };
  // Only arrays count their entries; an object's place is named by its key.
  void nextEntry() {
    if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
  }
  std::vector<Frame> frames_;
};

}  // namespace

// Leaves error untouched on success.
std::optional<nlohmann::json> parseJson(const std::string& text, std::string& error) {
  // Most files are valid: read plainly (the tracking callback costs about a
  // quarter more) and follow the path only to report an error.
  if (nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false); !parsed.is_discarded()) return parsed;
  // Declared outside the try block so that the handler can still ask how far the parser got.
  PathTracker tracker;
  try {
    // The parser takes its callback by value. std::ref makes it drive this tracker and not a copy,
    // whose path would be lost.
    return nlohmann::json::parse(text, std::ref(tracker));
  } catch (const nlohmann::json::exception& e) {
    // The library's own "[json.exception.parse_error.101] " tag says nothing
    // to a designer.
    std::string_view what = e.what();
    if (const auto end = what.find("] "); !what.empty() && what.front() == '[' && end != what.npos) {
      what.remove_prefix(end + 2);
    }
    error = printable(tracker.path() + ": not valid JSON: " + std::string(what));
  }
  return std::nullopt;
}

// The topmost reader may have an empty path; its keys then stand alone, with no leading dot.
std::string JsonReader::pathOf(const char* key) const {
  return path_.empty() ? std::string(key) : path_ + "." + key;
}

// The whole line passes through printable, because path and message can both carry text from the
// file. The method can be const since it writes through errors_.
void JsonReader::fail(const std::string& message) const {
  errors_->push_back(
      printable((path_.empty() ? std::string("(top)") : path_) + ": " + message));
}

void JsonReader::failAt(const char* key, const std::string& message) const {
  errors_->push_back(printable(pathOf(key) + ": " + message));
}

// Looks up a key and returns a pointer into the document, or nullptr when the caller should use
// its fallback. A member written as null counts as present, so it goes on to fail the caller's
// kind check.
const nlohmann::json* JsonReader::member(const char* key, bool required) const {
  if (!node_->is_object()) return nullptr;  // the parent already reported itself
  auto it = node_->find(key);
  if (it == node_->end()) {
    if (required) failAt(key, "missing");
    return nullptr;
  }
  return &*it;
}

JsonReader JsonReader::child(const std::string& key) const {
  const auto it = node_->is_object() ? node_->find(key) : node_->end();
  const bool found = node_->is_object() && it != node_->end();
  // The path grows even when nothing was found, so a later error against this reader still names
  // the place.
  return JsonReader(found ? *it : kNull, pathOf(key.c_str()), *errors_);
}

JsonReader JsonReader::at(std::size_t index) const {
  const bool found = node_->is_array() && index < node_->size();
  return JsonReader(found ? (*node_)[index] : kNull, path_ + "[" + std::to_string(index) + "]", *errors_);
}

// A missing or wrong member is reported once here. The returned reader then wraps kNull, so reads
// of its members add no further lines.
JsonReader JsonReader::object(const char* key) const {
  const nlohmann::json* m = member(key, true);
  if (m && !m->is_object()) {
    failAt(key, "expected an object, found " + describe(*m));
    m = nullptr;
  }
  return JsonReader(m ? *m : kNull, pathOf(key), *errors_);
}

std::vector<JsonReader> JsonReader::array(const char* key, std::size_t minSize) const {
  std::vector<JsonReader> out;
  for (JsonReader& entry : entries(key, minSize)) {
    if (entry.node().is_object()) {
      // Each reader keeps the index it had in the file: from [{}, 5, {}] the result holds two
      // readers, with paths ending in [0] and [2].
      out.push_back(std::move(entry));
    } else {
      // Left in, a 5 or a null here would reach the scene builders as an
      // entry with every member missing.
      entry.fail("expected an object, found " + describe(entry.node()));
    }
  }
  return out;
}

std::vector<JsonReader> JsonReader::entries(const char* key, std::size_t minSize) const {
  std::vector<JsonReader> out;
  const nlohmann::json* m = member(key, true);
  if (!m) return out;
  if (!m->is_array()) {
    failAt(key, "expected an array, found " + describe(*m));
    return out;
  }
  // A short list is reported but still returned, so the entries it has are checked too.
  if (m->size() < minSize) {
    failAt(key, "expected at least " + std::to_string(minSize) + " entries, found " +
                    std::to_string(m->size()));
  }
  const std::string listPath = pathOf(key);
  out.reserve(m->size());
  for (std::size_t i = 0; i < m->size(); ++i) {
    out.emplace_back((*m)[i], listPath + "[" + std::to_string(i) + "]", *errors_);
  }
  return out;
}

int JsonReader::integer(const char* key, int min, int max) const {
  const nlohmann::json* m = member(key, true);
  // member has already reported an absent key. The optional overload checks the rest with min as
  // fallback, so a failed read still lies in the range.
  return m ? integer(key, min, max, min) : min;
}

// The parser stores literals without a minus sign as unsigned and negative ones as signed, hence
// two range tests. With 0..10, 12 fails 12 <= 10 in the unsigned test and -1 fails -1 >= 0 in the
// signed one. A negative max is ruled out first, as its cast to unsigned would be huge.
int JsonReader::integer(const char* key, int min, int max, int fallback) const {
  const nlohmann::json* m = member(key, false);
  if (!m) return fallback;
  // 5.0 is stored as a floating number, so it is refused just as 5.5 is.
  if (!m->is_number_integer()) {
    // A number with a fraction or past 2^64 is worth showing as written.
    failAt(key, "expected an integer, found " + (m->is_number() ? m->dump() : describe(*m)));
    return fallback;
  }
  // Compared as written: read as long long, 2^64 - 1 would wrap to -1.
  const bool inRange =
      m->is_number_unsigned()
          ? max >= 0 && m->get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                static_cast<long long>(m->get<std::uint64_t>()) >= min
          : m->get<long long>() >= min && m->get<long long>() <= max;
  if (!inRange) {
    failAt(key, m->dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    return fallback;
  }
  // The value now lies between two ints, so neither conversion can change it.
  return static_cast<int>(m->get<long long>());
}

double JsonReader::number(const char* key, double min, double max) const {
  const nlohmann::json* m = member(key, true);
  return m ? number(key, min, max, min) : min;
}

double JsonReader::number(const char* key, double min, double max, double fallback) const {
  const nlohmann::json* m = member(key, false);
  if (!m) return fallback;
  if (!m->is_number()) {
    failAt(key, "expected a number, found " + describe(*m));
    return fallback;
  }
  const double v = m->get<double>();
  // Negating the whole test also refuses a NaN, for which both comparisons are false.
  if (!(v >= min && v <= max)) {
    // Dumped as JSON, a bound reads as a designer would type it: 0.05, where std::to_string gives
    // 0.050000.
    failAt(key, m->dump() + " is outside the range " + nlohmann::json(min).dump() + ".." +
                    nlohmann::json(max).dump());
    return fallback;
  }
  return v;
}

bool JsonReader::boolean(const char* key) const {
  const nlohmann::json* m = member(key, true);
  return m ? boolean(key, false) : false;
}

bool JsonReader::boolean(const char* key, bool fallback) const {
  const nlohmann::json* m = member(key, false);
  if (!m) return fallback;
  if (!m->is_boolean()) {
    failAt(key, "expected true or false, found " + describe(*m));
    return fallback;
  }
  return m->get<bool>();
}

std::string JsonReader::string(const char* key, bool allowEmpty) const {
  const nlohmann::json* m = member(key, true);
  if (!m) return {};
  // The fallback must be a real std::string. A plain literal would convert to bool, select this
  // same overload and recurse.
  std::string s = string(key, std::string());
  // A value of the wrong kind also comes back empty but was already reported; the is_string test
  // prevents a second line.
  if (m->is_string() && s.empty() && !allowEmpty) failAt(key, "must not be empty");
  return s;
}

std::string JsonReader::string(const char* key, const std::string& fallback) const {
  const nlohmann::json* m = member(key, false);
  if (!m) return fallback;
  if (!m->is_string()) {
    failAt(key, "expected a string, found " + describe(*m));
    return fallback;
  }
  return m->get<std::string>();
}

glm::vec3 JsonReader::vec3(const char* key) const {
  const nlohmann::json* m = member(key, true);
  if (!m) return glm::vec3(0.0f);
  // Beyond kMaxCoordinate a float loses the centimetre, and past FLT_MAX
  // the conversion itself is undefined.
  const bool ok = m->is_array() && m->size() == 3 &&
                  std::all_of(m->begin(), m->end(), [](const nlohmann::json& v) {
                    return v.is_number() && std::fabs(v.get<double>()) <= kMaxCoordinate;
                  });
  // One bad component rejects the whole vector, with a single line and the origin as result.
  if (!ok) {
    failAt(key, "expected [x, y, z] with each within " + nlohmann::json(kMaxCoordinate).dump());
    return glm::vec3(0.0f);
  }
  return {(*m)[0].get<float>(), (*m)[1].get<float>(), (*m)[2].get<float>()};
}

// Entries that are not strings are reported and skipped, so the result can be shorter than
// minSize, which counts the entries as written.
std::vector<std::string> JsonReader::strings(const char* key, std::size_t minSize) const {
  std::vector<std::string> out;
  for (const JsonReader& item : entries(key, minSize)) {
    if (!item.node().is_string()) {
      item.fail("expected a string, found " + describe(item.node()));
      continue;
    }
    out.push_back(item.node().get<std::string>());
  }
  return out;
}

std::vector<double> JsonReader::numbers(const char* key, double min, double max,
                                        std::size_t minSize) const {
  std::vector<double> out;
  for (const JsonReader& item : entries(key, minSize)) {
    const nlohmann::json& n = item.node();
    if (!n.is_number()) {
      item.fail("expected a number, found " + describe(n));
      continue;
    }
    const double v = n.get<double>();
    // Each entry is checked by itself: with 0..1, the list [0.5, 3, 1] reports entry 1 and returns
    // 0.5 and 1.
    if (!(v >= min && v <= max)) {
      item.fail(n.dump() + " is outside the range " + nlohmann::json(min).dump() + ".." +
                nlohmann::json(max).dump());
      continue;
    }
    out.push_back(v);
  }
  return out;
}

void JsonReader::rejectUnknown(std::initializer_list<std::string_view> known) const {
  // The list's storage lasts until the caller's expression ends, so the span stays valid
  // throughout this call.
  rejectUnknown(std::span<const std::string_view>(known.begin(), known.size()));
}

// Checks this node's own members only; a nested object needs a call on its own reader.
void JsonReader::rejectUnknown(std::span<const std::string_view> known) const {
  if (!node_->is_object()) return;
  for (auto it = node_->begin(); it != node_->end(); ++it) {
    if (std::find(known.begin(), known.end(), std::string_view(it.key())) == known.end()) {
      failAt(it.key().c_str(), "unknown key");
    }
  }
}

}  // namespace scenes
