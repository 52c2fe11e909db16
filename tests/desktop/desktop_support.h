#pragma once
// Shared by the desktop tests: off-screen drivers, PNG pictures and a check
// that this machine can make a GL context at all.
#include <SDL.h>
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

// Events into SDL's queue, as a player's keys, pointer and window arrive.
inline void pushEvent(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

inline void pushKey(SDL_Keycode sym, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  pushEvent(e);
}

// SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP (the left button) at a window point.
inline void pushMouse(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
  }
  pushEvent(e);
}

inline void pushWindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  pushEvent(e);
}

}  // namespace tumblo::test

#define SKIP_WITHOUT_GL()                                                                    \
  do {                                                                                       \
    std::string why;                                                                         \
    if (!tumblo::test::canOpenWindow(&why)) GTEST_SKIP() << "no OpenGL context here: " << why; \
  } while (0)
