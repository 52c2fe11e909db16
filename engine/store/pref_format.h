#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One stored preference: a key holds exactly one of these types.
using PrefValue = std::variant<int32_t, float, std::string>;
using PrefValues = std::map<std::string, PrefValue, std::less<>>;

// Version written into prefs.json; files with another version are refused so an
// older game never misreads a newer layout.
inline constexpr int kPrefsFormatVersion = 1;

// Reads the bytes of a prefs file. Pure: no I/O, never throws. On failure
// returns nullopt and sets `error` to one printable line saying what is wrong
// (with the JSON path of the bad entry where there is one).
std::optional<PrefValues> parsePrefs(std::string_view bytes, std::string& error);

// The file text for `values`, newline-terminated. Floats are written so that
// parsePrefs gives back the same bits.
std::string serializePrefs(const PrefValues& values);

// True when `text` is well-formed UTF-8 (no overlongs, surrogates or code
// points past U+10FFFF), the same rule the JSON reader applies.
bool isValidUtf8(std::string_view text);

// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view text);

// `text` with control characters (and, when `asciiOnly`, every byte >= 0x80)
// written as \xNN, so a report always stays one printable line.
std::string escapeForReport(std::string_view text, bool asciiOnly = false);

}  // namespace engine
