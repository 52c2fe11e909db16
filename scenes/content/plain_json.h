#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace scenes {

// A quicker read of the plain JSON designer files are made of: the value
// nlohmann's parser makes of the same text (every number of the same kind and
// value, a repeated key's last value), or nullopt for anything it leaves to
// that parser: a syntax error, a "\u" escape, a byte past ASCII, an integer
// past 64 bits, a number past a double, nesting deeper than 256.
std::optional<nlohmann::json> parsePlainJson(std::string_view text);

}  // namespace scenes
