// TUMBLO in a browser page: the game from its start-up scene on the page's
// canvas, one frame per animation frame, with the data folder kept in the
// browser's storage.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/web/browser_storage.h"
#include "app/web/web_front_end.h"

// In library.js.
extern "C" void tumblo_web_status(const char* stage, const char* message);

namespace {

constexpr const char* kDataFolder = "/data";

struct Game {
  std::unique_ptr<web::WebFrontEnd> frontEnd;
  std::unique_ptr<app::Runner> runner;
  bool running = false;  // launched and not yet ended
  // The phone keyboard's keys, let go a frame after they are pressed.
  std::vector<SDL_Event> keyUps, keyUpsDue;
};

Game& game() {
  static Game g;
  return g;
}

// Tells the page how far it got; the page shows it over the canvas.
void status(const char* stage, const std::string& message = {}) { tumblo_web_status(stage, message.c_str()); }

void frame() {
  Game& g = game();
  // Keys pressed before the last frame are let go now; those since, next time.
  for (SDL_Event& e : g.keyUpsDue) SDL_PushEvent(&e);
  g.keyUpsDue = std::move(g.keyUps);
  g.keyUps.clear();
  if (g.runner->stepFrame()) return;
  // The game asked to quit (or failed): save, and leave the page showing so.
  emscripten_cancel_main_loop();
  g.running = false;
  g.runner->shutdown();
  status("ended", "TUMBLO has closed. Reload the page to play again.");
}

void start(bool loaded, const std::string& loadError) {
  if (!loaded) {
    std::fprintf(stderr, "tumblo: the browser's storage could not be read (%s); starting with no saved progress\n",
                 loadError.c_str());
  }
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  desktop::DesktopOptions d;
  d.window.width = std::max(160, static_cast<int>(std::lround(cssWidth)));
  d.window.height = std::max(120, static_cast<int>(std::lround(cssHeight)));
  d.window.vsync = true;
  d.window.highDpi = false;
  d.sound = true;
  d.playerAnswersDialogs = true;

  app::RunOptions o;
  o.platform = engine::Platform::Android;  // a phone's controls: touch
  o.dataDir = kDataFolder;
  o.realtime = true;
  o.pacedByHost = true;

  Game& g = game();
  g.frontEnd = std::make_unique<web::WebFrontEnd>(d);
  std::string why;
  if (!g.frontEnd->open(&why)) {
    status("failed", "This browser cannot show TUMBLO: " + why + " (WebGL2 is needed).");
    return;
  }
  g.runner = std::make_unique<app::Runner>(o);
  g.runner->setFrontEnd(g.frontEnd.get());
  int exitCode = 0;
  if (!g.runner->launch(exitCode)) {
    status("failed", "TUMBLO could not start; the browser's console says why.");
    return;
  }
  g.running = true;
  status("running");
  emscripten_set_main_loop(frame, 0, false);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tumblo_web_visibility(int visible) {
  if (game().running) game().frontEnd->setVisible(visible != 0);
}

// "x y width height" of what a finger would press for `name`, or "" (for
// the page's automated checks).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumblo_web_tap_target(const char* name) {
  static std::string answer;
  answer.clear();
  glm::vec4 r;
  if (game().running && name && game().frontEnd->findTapTarget(name, &r)) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", r.x, r.y, r.z, r.w);
    answer = text;
  }
  return answer.c_str();
}

// The value of one of the game's input axes ("Gas", "Steer"), for the page's
// automated checks.
extern "C" EMSCRIPTEN_KEEPALIVE float tumblo_web_axis(const char* name) {
  Game& g = game();
  if (!g.running || !name) return 0.0f;
  return g.runner->runtime().input().axis(name);
}

// Whether the game waits for typed text (a field is being edited): the page
// then brings up the phone's keyboard at the end of the touch.
extern "C" EMSCRIPTEN_KEEPALIVE int tumblo_web_wants_text() {
  return game().running && ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput ? 1 : 0;
}

// Text typed on the phone's keyboard, as SDL's own text events.
extern "C" EMSCRIPTEN_KEEPALIVE void tumblo_web_text(const char* utf8) {
  if (!game().running || !utf8) return;
  const std::string text = utf8;
  constexpr std::size_t kChunk = sizeof(SDL_TextInputEvent::text) - 1;
  for (std::size_t at = 0; at < text.size();) {
    // Whole characters only: a chunk never ends inside a UTF-8 sequence.
    std::size_t n = std::min(kChunk, text.size() - at);
    while (n > 0 && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) --n;
    if (n == 0) break;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, text.data() + at, n);
    SDL_PushEvent(&e);
    at += n;
  }
}

// A key of the phone's keyboard that types no text: 8 backspace, 13 enter.
extern "C" EMSCRIPTEN_KEEPALIVE void tumblo_web_key(int code) {
  if (!game().running) return;
  SDL_Event e{};
  e.key.keysym.sym = code == 8 ? SDLK_BACKSPACE : SDLK_RETURN;
  e.key.keysym.scancode = code == 8 ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_RETURN;
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  SDL_PushEvent(&e);
  // Let go a frame later: the UI reads keys as held once per frame.
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  game().keyUps.push_back(e);
}

int main() {
  status("storage");
  web::BrowserStorage::open(kDataFolder, start);
  // The page lives on after main: frames come from the browser.
  return 0;
}
