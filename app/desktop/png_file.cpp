/*
 * Checks the picture's size, makes it opaque and writes it as a PNG through stb_image_write.
 */
#include "app/desktop/png_file.h"

#include <stb_image_write.h>

namespace desktop {

bool writePng(const std::string& path, int width, int height, std::vector<std::uint8_t> rgba,
              std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    *error = "no picture to write to " + path;
    return false;
  }
  // Byte 3 of each pixel is alpha; rgba was passed by value, so the caller's pixels keep theirs.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace desktop
