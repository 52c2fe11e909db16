// The tumblo program: the game from its start-up scene, headless or in a
// window.
#include <cstdio>

#include "app/autoplay.h"
#include "app/command_line.h"
#include "app/desktop/desktop.h"
#include "app/nearest.h"
#include "app/runner.h"
#include "app/scene_catalog.h"
#include "app/script.h"

namespace {

int runHeadless(app::Runner& runner, app::Script* script, const app::RunOptions& options) {
  if (script) return script->run(runner);
  // A plain headless run plays the game by itself, within the bound if one is given.
  const int code = app::Autoplay(runner, options.seed, options.levels).run();
  return runner.boundExceeded() ? app::kExitFailed : code;
}

int listScenes(app::RunOptions& o, const std::string& which) {
  const auto assets = app::Runner::loadAssets(o);
  if (!assets) return app::kExitBadInput;
  if (app::printCatalogs(app::buildSceneCatalogs(*assets), which, stdout)) return app::kExitOk;
  std::fprintf(stderr, "tumblo: --list: no scene '%s' (Start, Main_Menu, Game_Play or scenes)\n",
               app::printable(which).c_str());
  return app::kExitBadInput;
}

}  // namespace

int main(int argc, char** argv) {
  app::CommandLine cl;
  if (const int code = app::parseCommandLine(argc, argv, &cl); code >= 0) return code;
  app::RunOptions& o = cl.run;
  desktop::DesktopOptions& d = cl.desk;
  if (!cl.list.empty()) return listScenes(o, cl.list);
  // A script is read and checked whole before anything starts.
  std::unique_ptr<app::Script> script;
  if (!o.script.empty()) {
    script = std::make_unique<app::Script>();
    std::string error;
    if (!script->load(o.script, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return app::kExitBadInput;
    }
  }

  // Automated runs stay headless unless asked otherwise; a plain start, or
  // anything only a window can do, opens the window where there is a display.
  const bool windowOnly = !d.screenshot.empty() || !d.taps.empty();
  const bool automated = o.autoplay || script || o.maxGameSeconds > 0.0;
  const bool tryWindow = !o.headless && (cl.window || windowOnly || !automated);
  std::unique_ptr<desktop::Desktop> desk;
  if (tryWindow) {
    std::string why = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    if (cl.window || windowOnly || desktop::displayAvailable()) {
      if (d.screenshot.empty() || d.frames == 0) d.frames = d.frames > 0 ? d.frames : 60;
      d.window.vsync = d.screenshot.empty();
      d.sound = !cl.noSound;
      d.playerAnswersDialogs = !script && d.screenshot.empty();
      desk = std::make_unique<desktop::Desktop>(d);
      if (!desk->open(&why)) desk.reset();
    }
    if (!desk && (cl.window || windowOnly)) {
      std::fprintf(stderr, "tumblo: cannot open the window: %s\n", why.c_str());
      return app::kExitFailed;
    }
    if (!desk && !o.quiet) std::printf("tumblo: %s; running headless\n", why.c_str());
  }
  std::string platform = cl.platform;
  if (desk) {
    // Pictures and scripted taps run on the fixed step so they repeat exactly.
    if (d.screenshot.empty() && d.taps.empty()) o.realtime = true;
    if (!cl.platformGiven) platform = "desktop";
  }
  o.platform = platform == "desktop" ? engine::Platform::Desktop : engine::Platform::Android;

  app::Runner runner(o);
  if (desk) {
    runner.setFrontEnd(desk.get());
    desk->setTrace([&runner](const std::string& kind, const std::string& details) {
      runner.trace().line(runner.gameTime(), kind, details);
    });
  }
  int exitCode = app::kExitOk;
  if (!runner.launch(exitCode)) return exitCode;
  exitCode = desk ? desktop::runWindowed(runner, *desk, o) : runHeadless(runner, script.get(), o);
  runner.shutdown();
  return exitCode;
}
