#pragma once
// Shared by the desktop tests: off-screen drivers, PNG pictures and a check
// that this machine can make a GL context at all.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/desktop.h"

namespace tumblo::test {

// Off-screen drawing and no sound card, for this process and the games it starts.
// The GL driver (Mesa's llvmpipe) keeps what it allocates until exit, from a
// module it unloads, so no suppression can name it: the games started here run
// without the sanitizer's leak check (this binary's own is off in
// lsan_options.cpp); every other suite keeps it.
inline void useOffscreenDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  // Mean of the three channels at a pixel; -1 outside the picture.
  int brightness(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3;
  }
};

inline Picture loadPicture(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (data) {
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
  }
  return p;
}

inline int distinctColours(const Picture& p) {
  std::set<unsigned> colours;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3 * 97) {
    colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
  }
  return static_cast<int>(colours.size());
}

inline double meanDifference(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

// Opens a window once to learn whether this machine can make a GL context.
inline bool canOpenWindow(std::string* why) {
  useOffscreenDrivers();
  desktop::DesktopOptions o;
  o.window.width = 320;
  o.window.height = 180;
  desktop::Desktop probe(o);
  return probe.open(why);
}

}  // namespace tumblo::test

#define SKIP_WITHOUT_GL()                                                                    \
  do {                                                                                       \
    std::string why;                                                                         \
    if (!tumblo::test::canOpenWindow(&why)) GTEST_SKIP() << "no OpenGL context here: " << why; \
  } while (0)
