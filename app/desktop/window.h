#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

union SDL_Event;
struct SDL_Window;
struct ImFont;

namespace desktop {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  // Draw at the display's own pixel density; off, the canvas has one pixel
  // per window unit (the UI is laid out in window units).
  bool highDpi = true;
  std::string title = "TUMBLO";
};

// The SDL window with its OpenGL context (see render/gl_context.h) and Dear
// ImGui set up on it.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False with the reason in *error (no display, no GL context).
  bool open(const WindowOptions& options, std::string* error);
  bool isOpen() const { return window_ != nullptr; }
  void close();

  // Hands every pending event to ImGui, then to the handler.
  void pollEvents(const std::function<void(const SDL_Event&)>& handler);
  // Starts ImGui's frame; the hook may then adjust ImGui's pointer input.
  void beginUi(const std::function<void()>& beforeNewFrame);
  void endUi();
  void swap();

  glm::ivec2 drawableSize() const;
  // The frame drawn so far, top row first, RGBA.
  std::vector<std::uint8_t> readPixels(int* width, int* height) const;
  ImFont* font() const { return font_; }
  float fontBaseSize() const { return fontBaseSize_; }
  SDL_Window* sdl() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool imgui_ = false;
  ImFont* font_ = nullptr;
  float fontBaseSize_ = 13.0f;
};

// Puts the ImGui window being built above every other. Called in drawing
// order every frame, it makes the stacking follow that order rather than
// which window was made or clicked first.
void raiseCurrentUiWindow();

// Whether a window could appear here: a display is named, or SDL is told to
// draw off screen.
bool displayAvailable();

}  // namespace desktop
