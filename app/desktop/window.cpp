/*
 * Opens an SDL window with an OpenGL context and runs Dear ImGui on top of it. open() brings up
 * video, window, context and ImGui in that order, and close() takes them down in reverse, so a
 * layer goes before the one it stands on. A frame runs pollEvents(), beginUi(), the UI code,
 * endUi() and then swap(). readPixels() reads the back buffer, so it belongs after the drawing and
 * before swap().
 */
#include "app/desktop/window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/render/gl.h"
#include "app/render/gl_context.h"

namespace desktop {
namespace {

// A real font makes text widths match what the player reads; ImGui's own
// bitmap font stands in where none is installed.
// (fonts-dejavu-core, else fonts-noto-core).
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
};
// Glyphs are baked at this size; with the global scale of 0.6 set in open(), default text comes
// out at 32 * 0.6 = 19.2 px.
constexpr float kFontPixels = 32.0f;

}  // namespace

// Looks at environment variables only, so true does not promise that open() will succeed.
bool displayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::strcmp(driver, "offscreen") == 0) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as not set.
  return (x && *x) || (wayland && *wayland);
}

Window::~Window() { close(); }

bool Window::open(const WindowOptions& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  // Has to come before the window: SDL reads the GL attributes when it creates one.
  render::requestGlContext();
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                 (options.highDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0));
  if (!window_) {
    *error = std::string("cannot create a window: ") + SDL_GetError();
    // close() releases video only when there is a window, so this path does it itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    *error = std::string("cannot create an ") + render::glContext().name + " context: " + SDL_GetError();
    // With no context and imgui_ still false, this only destroys the window and releases video.
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the UI's layout is worth a file
  ImGui::StyleColorsDark();
  for (const char* file : kFontFiles) {
    if (std::filesystem::exists(file)) {
      font_ = io.Fonts->AddFontFromFileTTF(file, kFontPixels);
      if (font_) {
        fontBaseSize_ = kFontPixels;
        break;
      }
    }
  }
  // fontBaseSize_ keeps its initial 13 here, the pixel size of ImGui's built-in font.
  if (!font_) {
    std::fprintf(stderr, "tumblo: no UI font found (install fonts-dejavu-core); the text uses a plain bitmap font\n");
    font_ = io.Fonts->AddFontDefault();
  }
  // Dialogs read at about 19 px; the canvases pick their own sizes.
  io.FontGlobalScale = 0.6f;
  io.Fonts->Build();  // text layout measures glyphs before the first frame
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init(render::glContext().uiShaderVersion);
  // Set once both backends are up; close() goes by it to know whether there is any ImGui to shut
  // down.
  imgui_ = true;
  return true;
}

void Window::close() {
  // The backends go before ImGui's context, and while the GL context still exists, because the
  // renderer deletes its GL objects here.
  if (imgui_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    imgui_ = false;
  }
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Tied to window_, so a second close(), such as the destructor's, does not release video
    // twice.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void Window::pollEvents(const std::function<void(const SDL_Event&)>& handler) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    handler(e);
  }
}

void Window::beginUi(const std::function<void()>& beforeNewFrame) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The SDL backend has just written the input and NewFrame() is about to use it, so pointer
  // changes must fall between the two.
  if (beforeNewFrame) beforeNewFrame();
  ImGui::NewFrame();
}

void Window::endUi() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void raiseCurrentUiWindow() { ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow()); }

void Window::swap() {
  // Hand the frame to the driver before the swap: an off-screen surface may
  // never present, and a software driver would keep every frame's commands.
  glFlush();
  SDL_GL_SwapWindow(window_);
}

// In pixels, not window units: a 1280x720 window at double density gives 2560x1440.
glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

std::vector<std::uint8_t> Window::readPixels(int* width, int* height) const {
  const glm::ivec2 size = drawableSize();
  *width = size.x;
  *height = size.y;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL counts rows from the bottom; pictures from the top.
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  // Swaps rows in pairs from the outside in. With 5 rows, 0 and 1 trade places with 4 and 3, and
  // the middle row stays.
  for (int y = 0; y < size.y / 2; ++y) {
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                     pixels.begin() + (size.y - 1 - y) * row);
  }
  return pixels;
}

}  // namespace desktop
