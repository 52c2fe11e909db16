// Feeds arbitrary bytes to the prefs.json reader. Besides crashes and memory
// errors it checks that whatever the reader accepts survives a save and a
// reload unchanged, bit for bit.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/store/pref_format.h"

namespace {

bool sameBits(const engine::PrefValue& a, const engine::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto values = engine::parsePrefs(bytes, error);
  if (!values) {
    // A rejection must explain itself on one line.
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const auto again = engine::parsePrefs(engine::serializePrefs(*values), error);
  if (!again || again->size() != values->size()) std::abort();
  for (auto a = values->begin(), b = again->begin(); a != values->end(); ++a, ++b) {
    if (a->first != b->first || !sameBits(a->second, b->second)) std::abort();
  }
  return 0;
}
