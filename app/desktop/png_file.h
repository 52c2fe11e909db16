#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// Writes RGBA pixels (top row first) as an opaque PNG; false with one line in
// *error when the file cannot be written.
bool writePng(const std::string& path, int width, int height, std::vector<std::uint8_t> rgba,
              std::string* error);

}  // namespace desktop
