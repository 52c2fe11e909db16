// TUMBLO in a browser page: the game from its start-up scene on the page's
// canvas, one frame per animation frame, with the data folder kept in the
// browser's storage.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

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
};

Game& game() {
  static Game g;
  return g;
}

// Tells the page how far it got; the page shows it over the canvas.
void status(const char* stage, const std::string& message = {}) { tumblo_web_status(stage, message.c_str()); }

void frame() {
  Game& g = game();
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

int main() {
  status("storage");
  web::BrowserStorage::open(kDataFolder, start);
  // The page lives on after main: frames come from the browser.
  return 0;
}
