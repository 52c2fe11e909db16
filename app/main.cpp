// The tumblo program: the game from its start-up scene, headless or in a
// window.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/desktop/desktop.h"
#include "app/autoplay.h"
#include "app/nearest.h"
#include "app/runner.h"
#include "app/scene_catalog.h"
#include "app/script.h"

namespace {

int runHeadless(app::Runner& runner, const app::RunOptions& options) {
  if (!options.script.empty()) {
    app::Script script;
    std::string error;
    if (!script.load(options.script, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return app::kExitBadInput;
    }
    return script.run(runner);
  }
  if (!options.autoplay && options.maxGameSeconds > 0.0) return runner.runUntilStopped();
  // A plain headless run plays the game by itself.
  const int code = app::Autoplay(runner, options.seed, options.levels).run();
  return runner.boundExceeded() ? app::kExitFailed : code;
}

// "Main_Menu_Buttons:start@3.5": the binding, then the run time of the tap.
bool parseTap(const std::string& text, desktop::Tap* tap) {
  const auto at = text.rfind('@');
  if (at == std::string::npos || at == 0) return false;
  try {
    std::size_t used = 0;
    tap->atSeconds = std::stod(text.substr(at + 1), &used);
    if (used != text.size() - at - 1 || tap->atSeconds < 0.0) return false;
  } catch (const std::exception&) {
    return false;
  }
  tap->binding = text.substr(0, at);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  app::RunOptions o;
  desktop::DesktopOptions d;
  CLI::App cli{"TUMBLO - a truck-driving game"};
  cli.set_version_flag("--version", "tumblo 0.1.0");
  std::string platform = "android";
  std::string dataDir;
  bool window = false;
  bool noSound = false;
  std::vector<std::string> taps;
  cli.add_flag("--headless", o.headless, "Run without a window");
  auto* windowFlag = cli.add_flag("--window", window, "Run in a window (fails when none can open)");
  windowFlag->excludes("--headless");
  cli.add_option("--screenshot", d.screenshot, "Window: write the frame to this PNG file and stop (with --script: once it ends)");
  cli.add_option("--frames", d.frames, "Window: frames to run before the screenshot")->check(CLI::Range(1, 1 << 20));
  cli.add_option("--tap", taps, "Window: click the button bound by NAME at run time S (NAME@S), once no ad covers it");
  cli.add_option("--width", d.window.width, "Window width")->check(CLI::Range(160, 7680));
  cli.add_option("--height", d.window.height, "Window height")->check(CLI::Range(120, 4320));
  cli.add_flag("--no-sound", noSound, "Window: play no sound");
  cli.add_flag("--autoplay", o.autoplay, "Play the game as a new player would");
  cli.add_option("--levels", o.levels, "Autoplay stops after this many completed levels")
      ->check(CLI::Range(1, 1000));
  cli.add_option("--script", o.script, "Run a command script");
  cli.add_option("--data-dir", dataDir, "Where the store and analytics file live");
  cli.add_option("--seed", o.seed, "Seed for autoplay and the simulated ad network");
  auto* platformOption = cli.add_option("--platform", platform, "android or desktop")
                             ->check(CLI::IsMember({"android", "desktop"}));
  cli.add_option("--ram-mb", o.ramMb, "Simulated device memory in MB")->check(CLI::Range(64, 1 << 20));
  cli.add_option("--ads-profile", o.adsProfile, "Simulation profile of the ad network")
      ->check(CLI::ExistingFile);
  cli.add_option("--max-game-seconds", o.maxGameSeconds, "Fail when the run passes this game time")
      ->check(CLI::PositiveNumber);
  cli.add_option("--content", o.content, "Designer data file (default: the shipped one)");
  cli.add_flag("--realtime", o.realtime, "Pace frames to the wall clock");
  cli.add_flag("--trace", o.trace, "Print one line per notable thing");
  cli.add_flag("--keep-log", o.keepLog, "Keep the game's diagnostic lines after start-up");
  cli.add_flag("--quiet", o.quiet, "Print nothing but errors");
  std::string list;
  cli.add_option("--list", list,
                 "Print the objects, bindings and tags of a scene as built from the content "
                 "(a scene name, or 'scenes' for all) and stop");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? app::kExitOk : app::kExitBadInput;
  }
  for (const std::string& t : taps) {
    desktop::Tap tap;
    if (!parseTap(t, &tap)) {
      std::fprintf(stderr, "tumblo: --tap wants NAME@SECONDS, got '%s'\n", t.c_str());
      return app::kExitBadInput;
    }
    d.taps.push_back(tap);
  }
  if (!dataDir.empty()) o.dataDir = dataDir;
  if (!list.empty()) {
    const auto assets = app::Runner::loadAssets(o);
    if (!assets) return app::kExitBadInput;
    if (app::printCatalogs(app::buildSceneCatalogs(*assets), list, stdout)) return app::kExitOk;
    std::fprintf(stderr, "tumblo: --list: no scene '%s' (Start, Main_Menu, Game_Play or scenes)\n",
                 app::printable(list).c_str());
    return app::kExitBadInput;
  }

  // Automated runs stay headless unless asked otherwise; a plain start, or
  // anything only a window can do, opens the window where there is a display.
  const bool windowOnly = !d.screenshot.empty() || !d.taps.empty();
  const bool automated = o.autoplay || !o.script.empty() || o.maxGameSeconds > 0.0;
  const bool tryWindow = !o.headless && (window || windowOnly || !automated);
  std::unique_ptr<desktop::Desktop> desk;
  if (tryWindow) {
    std::string why = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    if (window || windowOnly || desktop::displayAvailable()) {
      if (d.screenshot.empty() || d.frames == 0) d.frames = d.frames > 0 ? d.frames : 60;
      d.window.vsync = d.screenshot.empty();
      d.sound = !noSound;
      d.playerAnswersDialogs = o.script.empty() && d.screenshot.empty();
      desk = std::make_unique<desktop::Desktop>(d);
      if (!desk->open(&why)) desk.reset();
    }
    if (!desk && (window || windowOnly)) {
      std::fprintf(stderr, "tumblo: cannot open the window: %s\n", why.c_str());
      return app::kExitFailed;
    }
    if (!desk && !o.quiet) std::printf("tumblo: %s; running headless\n", why.c_str());
  }
  if (desk) {
    // Pictures and scripted taps run on the fixed step so they repeat exactly.
    if (d.screenshot.empty() && d.taps.empty()) o.realtime = true;
    if (platformOption->count() == 0) platform = "desktop";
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
  exitCode = desk ? desktop::runWindowed(runner, *desk, o) : runHeadless(runner, o);
  runner.shutdown();
  return exitCode;
}
