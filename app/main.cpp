// The tumblo program: the game from its start-up scene, headless or (later)
// in a window.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/runner.h"
#include "app/script.h"

namespace {

int runHeadless(app::Runner& runner, const app::RunOptions& options) {
  if (!options.script.empty()) {
    app::Script script;
    std::string error;
    if (!script.load(options.script, &error)) {
      std::fprintf(stderr, "tumblo: %s\n", error.c_str());
      return app::kExitBadInput;
    }
    return script.run(runner);
  }
  if (options.autoplay || options.maxGameSeconds > 0.0) return runner.runUntilStopped();
  // Until the levels are playable, a plain run shows the start-up passage.
  runner.stepFor(5.0);
  if (!options.quiet) std::puts("tumblo: headless run ended in the menu; no levels to play yet");
  return app::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  app::RunOptions o;
  CLI::App cli{"TUMBLO - a truck-driving game"};
  cli.set_version_flag("--version", "tumblo 0.1.0");
  std::string platform = "android";
  std::string dataDir;
  cli.add_flag("--headless", o.headless, "Run without a window");
  cli.add_flag("--autoplay", o.autoplay, "Play the game as a new player would");
  cli.add_option("--levels", o.levels, "Autoplay stops after this many completed levels")
      ->check(CLI::Range(1, 1000));
  cli.add_option("--script", o.script, "Run a command script")->check(CLI::ExistingFile);
  cli.add_option("--data-dir", dataDir, "Where the store and analytics file live");
  cli.add_option("--seed", o.seed, "Seed for autoplay and the simulated ad network");
  cli.add_option("--platform", platform, "android or desktop")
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
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? app::kExitOk : app::kExitBadInput;
  }
  o.platform = platform == "desktop" ? engine::Platform::Desktop : engine::Platform::Android;
  if (!dataDir.empty()) o.dataDir = dataDir;

  app::Runner runner(o);
  int exitCode = app::kExitOk;
  if (!runner.launch(exitCode)) return exitCode;
  exitCode = runHeadless(runner, o);
  runner.shutdown();
  return exitCode;
}
