#include "engine/store/pref_format.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

// prefs.json layout:
//   {"version": 1, "values": {"Points": {"int": 5}, "Volume": {"float": 0.5},
//                             "Name": {"string": "Ana"}}}
// Each entry names its type so a key keeps the type it was stored with.
// A finite float is written as the exact decimal of its double widening, which
// reads back to the same bits; inf and NaN have no JSON number, so they are
// written as their bit pattern, "0x7fc00000".

namespace engine {
namespace {

using nlohmann::json;

constexpr std::string_view kIntTag = "int";
constexpr std::string_view kFloatTag = "float";
constexpr std::string_view kStringTag = "string";

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one.
size_t utf8SequenceLength(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;  // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;  // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

std::string entryPath(const std::string& key) {
  return "values[\"" + escapeForReport(key, true) + "\"]";
}

// The JSON library prefixes its messages with "[json.exception...] "; the
// rest is what a reader needs.
std::string libraryMessage(const json::exception& e) {
  std::string_view what = e.what();
  if (auto end = what.find("] "); !what.empty() && what.front() == '[' && end != what.npos) {
    what.remove_prefix(end + 2);
  }
  return escapeForReport(what, true);
}

std::optional<int32_t> readInt(const json& v, std::string& problem) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return static_cast<int32_t>(u);
      }
    } else {
      const auto s = v.get<int64_t>();
      if (s >= std::numeric_limits<int32_t>::min() && s <= std::numeric_limits<int32_t>::max()) {
        return static_cast<int32_t>(s);
      }
    }
    problem = "int " + v.dump() + " is out of the int32 range";
    return std::nullopt;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    problem = (std::isfinite(d) && d == std::trunc(d))
                  ? "int " + v.dump() + " is out of the int32 range"
                  : "int entry holds " + v.dump() + ", not a whole number";
    return std::nullopt;
  }
  problem = std::string("int entry holds a ") + v.type_name() + ", not a number";
  return std::nullopt;
}

std::optional<float> readFloatBits(const std::string& text) {
  uint32_t bits = 0;
  if (text.size() != 10 || text[0] != '0' || text[1] != 'x') return std::nullopt;
  const char* first = text.data() + 2;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, bits, 16);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return std::bit_cast<float>(bits);
}

std::optional<float> readFloat(const json& v, std::string& problem) {
  if (v.is_number()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) {
      problem = "float " + v.dump() + " is out of the float range";
      return std::nullopt;
    }
    return static_cast<float>(d);
  }
  if (v.is_string()) {
    if (auto f = readFloatBits(v.get<std::string>())) return f;
    problem = "float entry holds the string " + escapeForReport(v.dump(), true) +
              ", expected a number or bits like \"0x7f800000\"";
    return std::nullopt;
  }
  problem = std::string("float entry holds a ") + v.type_name() + ", not a number";
  return std::nullopt;
}

std::optional<PrefValue> readEntry(const json& entry, std::string& problem) {
  if (!entry.is_object() || entry.size() != 1) {
    problem = "expected an object with exactly one of \"int\", \"float\", \"string\"";
    return std::nullopt;
  }
  const auto member = entry.begin();
  const std::string& tag = member.key();
  const json& v = member.value();
  if (tag == kIntTag) {
    if (auto i = readInt(v, problem)) return PrefValue(*i);
    return std::nullopt;
  }
  if (tag == kFloatTag) {
    if (auto f = readFloat(v, problem)) return PrefValue(*f);
    return std::nullopt;
  }
  if (tag == kStringTag) {
    if (v.is_string()) return PrefValue(v.get<std::string>());
    problem = std::string("string entry holds a ") + v.type_name() + ", not a string";
    return std::nullopt;
  }
  problem = "unknown type \"" + escapeForReport(tag, true) + "\"";
  return std::nullopt;
}

// The JSON reader keeps the last of two equal keys. The game never writes
// one twice, so a file that has them was made or changed by something else,
// and which value is meant cannot be known: a second "values" would drop
// every value before it.
class DuplicateKeyFinder {
 public:
  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: keys_.emplace_back(); break;
      case json::parse_event_t::object_end:
        if (!keys_.empty()) keys_.pop_back();
        break;
      case json::parse_event_t::key:
        if (!keys_.empty() && parsed.is_string() && !keys_.back().insert(parsed.get<std::string>()).second &&
            !duplicate_) {
          duplicate_ = parsed.get<std::string>();
        }
        break;
      default: break;
    }
    return true;
  }
  const std::optional<std::string>& duplicate() const { return duplicate_; }

 private:
  std::vector<std::set<std::string, std::less<>>> keys_;
  std::optional<std::string> duplicate_;
};

std::optional<PrefValues> readDocument(const json& doc, std::string& error) {
  if (!doc.is_object()) {
    error = std::string("top level is a ") + doc.type_name() + ", expected an object";
    return std::nullopt;
  }
  auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer()) {
    error = "missing or non-integer \"version\"";
    return std::nullopt;
  }
  if (*version != kPrefsFormatVersion) {
    error = "unsupported version " + version->dump() + " (this game reads version " +
            std::to_string(kPrefsFormatVersion) + ")";
    return std::nullopt;
  }
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) {
    error = "missing \"values\" object";
    return std::nullopt;
  }
  PrefValues out;
  for (const auto& [key, entry] : values->items()) {
    std::string problem;
    auto value = readEntry(entry, problem);
    if (!value) {
      error = entryPath(key) + ": " + problem;
      return std::nullopt;
    }
    out.emplace(key, std::move(*value));
  }
  return out;
}

// Written with insertion order kept, so "version" comes first in the file.
using OrderedJson = nlohmann::ordered_json;

OrderedJson floatToJson(float f) {
  if (std::isfinite(f)) return static_cast<double>(f);
  char text[11];
  std::snprintf(text, sizeof text, "0x%08x", std::bit_cast<uint32_t>(f));
  return std::string(text);
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string toValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8SequenceLength(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string escapeForReport(std::string_view text, bool asciiOnly) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (asciiOnly && byte >= 0x80)) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<PrefValues> parsePrefs(std::string_view bytes, std::string& error) {
  if (bytes.empty()) {
    error = "file is empty";
    return std::nullopt;
  }
  try {
    DuplicateKeyFinder finder;
    json doc = json::parse(bytes, std::ref(finder));
    if (finder.duplicate()) {
      error = "key \"" + escapeForReport(*finder.duplicate(), true) + "\" appears twice in one object";
      return std::nullopt;
    }
    return readDocument(doc, error);
  } catch (const json::exception& e) {
    error = "not valid JSON: " + libraryMessage(e);
  } catch (const std::exception& e) {
    error = std::string("cannot be read: ") + escapeForReport(e.what(), true);
  }
  return std::nullopt;
}

std::string serializePrefs(const PrefValues& values) {
  OrderedJson entries = OrderedJson::object();
  for (const auto& [key, value] : values) {  // PrefValues is sorted by key
    OrderedJson entry;
    if (auto* i = std::get_if<int32_t>(&value)) {
      entry[kIntTag] = *i;
    } else if (auto* f = std::get_if<float>(&value)) {
      entry[kFloatTag] = floatToJson(*f);
    } else {
      entry[kStringTag] = std::get<std::string>(value);
    }
    entries[key] = std::move(entry);
  }
  OrderedJson doc = OrderedJson::object();
  doc["version"] = kPrefsFormatVersion;
  doc["values"] = std::move(entries);
  // The store keeps keys and strings valid UTF-8; replacing is only a guard so
  // a save can never throw.
  return doc.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + '\n';
}

}  // namespace engine
