/*
 * Parses numbers strictly, succeeding only when the whole text was used; *out may have been
 * written even when the answer is false.
 */
#include "app/numbers.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace app {

bool parseFinite(const std::string& text, double* out) {
  try {
    std::size_t used = 0;
    *out = std::stod(text, &used);
    return used == text.size() && std::isfinite(*out);
  } catch (const std::exception&) {
    // std::stod throws both on text that is no number and on one out of range.
    return false;
  }
}

bool parseWhole(const std::string& text, std::uint64_t* out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace app
