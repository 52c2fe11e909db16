#pragma once

#include <cstdint>
#include <string>

namespace app {

// Numbers as the command line, scripts and records write them, read whole:
// no trailing text, no sign on a whole number, nothing infinite or NaN.
bool parseFinite(const std::string& text, double* out);
bool parseWhole(const std::string& text, std::uint64_t* out);

}  // namespace app
