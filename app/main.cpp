// The tumblo program: the game from its start-up scene, headless or in a
// window.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/autoplay.h"
#include "app/desktop/desktop.h"
#include "app/level_map.h"
#include "scenes/content/content.h"
#include "app/nearest.h"
#include "app/numbers.h"
#include "app/run_options.h"
#include "app/run_summary.h"
#include "engine/store/data_dir.h"
#include "app/runner.h"
#include "app/replay.h"
#include "app/scene_catalog.h"
#include "app/soak.h"
#include "app/script.h"

namespace {

using namespace app;

// Everything the command line asked for.
struct CommandLine {
  RunOptions run;
  desktop::DesktopOptions desk;
  bool window = false;
  bool noSound = false;
  // Tells a typed --platform from the default below, because a window changes the platform to
  // desktop only when none was asked for.
  bool platformGiven = false;
  std::string platform = "android";
  std::string list;  // --list: a scene name, or "scenes"
  // Both words as typed; drawMap checks the number.
  std::vector<std::string> map;  // --map: LEVEL FILE.png
  bool soak = false;
  SoakOptions soakOptions;
};


// The script language help is joined straight on, so the text has to end with a blank line.
constexpr const char* kFooter = R"(Exit codes:
  0  success (a script that ends, or quits the game, on purpose)
  1  a failed script line, level, save or game-time bound; a window that cannot open
  2  bad arguments, an unreadable or invalid script, invalid content or ad profile

Environment:
  TUMBLO_DATA_DIR           the data folder when --data-dir is not given
  XDG_DATA_HOME, HOME       else $XDG_DATA_HOME/tumblo, else ~/.local/share/tumblo
  DISPLAY, WAYLAND_DISPLAY  a display: plain runs open the window
  SDL_VIDEODRIVER           offscreen draws the window without a display
  SDL_AUDIODRIVER           dummy plays no sound without a sound card

)";

// "Main_Menu_Buttons:start@3.5": the binding, then the run time of the tap.
bool parseTap(const std::string& text, desktop::Tap* tap) {
  // Splits at the last @, so a binding may hold one itself. An @ in first place leaves no binding
  // and is refused.
  const auto at = text.rfind('@');
  if (at == std::string::npos || at == 0) return false;
  if (!parseFinite(text.substr(at + 1), &tap->atSeconds)) return false;
  // A tap has to fall within the longest time a script may name.
  if (tap->atSeconds < 0.0 || tap->atSeconds > Script::kMaxSeconds) return false;
  tap->binding = text.substr(0, at);
  return true;
}

int refuse(const std::string& line) {
  // The line often quotes what was typed, so it goes through printable before it reaches the
  // terminal.
  std::fprintf(stderr, "tumblo: %s\n", printable(line).c_str());
  return kExitBadInput;
}

// A bound on game time: empty leaves *out alone; else above 0 and up to 1e7.
bool parseBound(const std::string& text, double* out) {
  // On false *out may already hold the number that was refused, so the caller has to stop there
  // and not use it.
  return text.empty() || (parseFinite(text, out) && *out > 0.0 && *out <= 1e7);
}


// Lets one driver play the run: a replay if there is one, else a script, else autoplay. Then it
// closes the recording and writes the summary, and a failure in either turns the result into
// kExitFailed.
int runHeadless(app::Runner& runner, app::Script* script, app::Replay* replay, const app::RunOptions& options) {
  std::unique_ptr<app::Autoplay> autoplay;
  int code = app::kExitOk;
  if (replay) {
    code = replay->run(runner);
  } else if (script) {
    code = script->run(runner);
  } else {
    // A plain headless run plays the game by itself, within the bound if one is given.
    autoplay = std::make_unique<app::Autoplay>(runner, options.seed, options.levels);
    code = autoplay->run();
    // Passing the game-time bound is a failure whatever autoplay itself returned.
    if (runner.boundExceeded()) code = app::kExitFailed;
  }
  // Comes before the summary, so that a recording that could not be finished shows in the code the
  // summary is given.
  if (!runner.finishRecording(code)) code = app::kExitFailed;
  std::string error;
  // Written only when a file was named. The autoplay pointer is null for scripts and replays, and
  // runSummary is handed that null.
  if (!options.summaryFile.empty() &&
      !app::writeJsonFile(options.summaryFile, app::runSummary(runner, autoplay.get(), code), &error)) {
    std::fprintf(stderr, "tumblo: %s\n", error.c_str());
    return app::kExitFailed;
  }
  return code;
}

// This program's own file, for the soak's child processes.
std::string selfPath(const char* argv0) {
  std::error_code ec;
  // On Linux this link names the running program whatever the working directory. argv[0] is the
  // fallback, and may be only the name that was typed.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : self.string();
}

int listScenes(app::RunOptions& o, const std::string& which) {
  // Needs only the assets, so the scenes can be listed without launching a runner.
  const auto assets = app::Runner::loadAssets(o);
  if (!assets) return app::kExitBadInput;
  if (app::printCatalogs(app::buildSceneCatalogs(*assets), which, stdout)) return app::kExitOk;
  std::fprintf(stderr, "tumblo: --list: no scene '%s' (Start, Main_Menu, Game_Play or scenes)\n",
               app::printable(which).c_str());
  return app::kExitBadInput;
}

int drawMap(const app::RunOptions& o, const std::vector<std::string>& args) {
  std::uint64_t level = 0;
  // The size is tested first, so args[0] is read only when it exists. The cap of 1000 keeps the
  // later cast to int in range; writeLevelMap checks whether the content really has the level.
  if (args.size() != 2 || !parseWhole(args[0], &level) || level < 1 || level > 1000) {
    std::fprintf(stderr, "tumblo: --map wants a level number from 1 and a PNG file, got '%s'\n",
                 app::printable(args.empty() ? std::string() : args[0]).c_str());
    return app::kExitBadInput;
  }
  const std::filesystem::path content = o.content.empty() ? scenes::defaultContentFile() : std::filesystem::path(o.content);
  // The command line counts levels from 1, writeLevelMap from 0.
  return app::writeLevelMap(content, static_cast<int>(level) - 1, args[1]);
}

// Parses and checks the arguments. Returns -1 when the run should go on,
// else the exit code to stop with (0 after --help or --version, 2 with one
// line on stderr for anything that cannot act).
int parseCommandLine(int argc, char** argv, CommandLine* out) {
  // Most options are written straight into these structs while parsing.
  RunOptions& o = out->run;
  desktop::DesktopOptions& d = out->desk;
  CLI::App cli{"TUMBLO - a truck-driving game"};
  cli.footer(std::string(kFooter) + scriptLanguageHelp() +
             "\nThe names a script can use: tumblo --list scenes. More in README.md (Scripts, Trace).\n");
  cli.set_version_flag("--version", "tumblo 0.1.0");
  // Kept as text so that they can be checked after parsing with messages of their own, and so that
  // an empty one leaves the default in place.
  std::string dataDir, seed, maxSeconds;
  std::vector<std::string> taps;
  cli.add_flag("--headless", o.headless, "Run without a window");
  // excludes looks --headless up by name, so that flag has to be added before this one.
  cli.add_flag("--window", out->window, "Run in a window (fails when none can open)")->excludes("--headless");
  // The pointer is kept to ask after parsing whether the option was given at all; platform and
  // frames are kept for the same reason.
  auto* screenshot = cli.add_option("--screenshot", d.screenshot,
                                    "Window: write the frame to this PNG file and stop (with --script: once it ends)");
  auto* frames = cli.add_option("--frames", d.frames, "Window: frames to run before the screenshot")
                     ->check(CLI::Range(1, 1 << 20));
  cli.add_option("--tap", taps, "Window: click the button bound by NAME at run time S (NAME@S), once no ad covers it");
  cli.add_option("--width", d.window.width, "Window width")->check(CLI::Range(160, 7680));
  cli.add_option("--height", d.window.height, "Window height")->check(CLI::Range(120, 4320));
  cli.add_flag("--no-sound", out->noSound, "Window: play no sound");
  cli.add_flag("--autoplay", o.autoplay, "Play the game as a new player would (what a plain headless run does)");
  cli.add_option("--levels", o.levels, "Autoplay stops after this many completed levels")->check(CLI::Range(1, 1000));
  cli.add_option("--script", o.script, "Run a command script (the commands are below)");
  cli.add_option("--data-dir", dataDir, "Where the store and analytics file live");
  cli.add_option("--seed", seed, "Seed for autoplay and the simulated ad network (0 to 18446744073709551615)");
  auto* platform = cli.add_option("--platform", out->platform, "android or desktop")
                       ->check(CLI::IsMember({"android", "desktop"}));
  cli.add_option("--ram-mb", o.ramMb, "Simulated device memory in MB")->check(CLI::Range(64, 1 << 20));
  cli.add_option("--ads-profile", o.adsProfile, "Simulation profile of the ad network")->check(CLI::ExistingFile);
  cli.add_option("--max-game-seconds", maxSeconds, "Fail when the run (autoplay or script) passes this game time");
  cli.add_option("--content", o.content, "Designer data file (default: the shipped one)");
  cli.add_flag("--realtime", o.realtime, "Pace frames to the wall clock");
  cli.add_flag("--trace", o.trace, "Print one line per notable thing, in time order");
  cli.add_flag("--keep-log", o.keepLog, "Keep the game's diagnostic lines after start-up");
  cli.add_flag("--quiet", o.quiet, "Print nothing but errors");
  cli.add_option("--record", o.recordFile,
                 "Write every input the run receives (a window's keys, pointer and clicks too), with its frame, "
                 "to this file");
  cli.add_option("--replay", o.replayFile,
                 "Play back a --record file, headless or with --window (same build: the same trace)");
  cli.add_option("--trace-file", o.traceFile, "Write the trace to this file instead of stdout");
  cli.add_option("--summary-json", o.summaryFile, "Headless: write the run's summary to this JSON file at the end");
  cli.add_option("--map", out->map, "Draw level N (1-12) from above with the route the autopilot drives: --map N FILE.png")
      ->expected(2);
  cli.add_option("--list", out->list,
                 "Print the objects, bindings and tags of a scene as built from the content "
                 "(a scene name, or 'scenes' for all) and stop");
  SoakOptions& so = out->soakOptions;
  std::string seeds, soakBound;
  // The subcommand has its own --levels, --content and the like, which fill SoakOptions and leave
  // RunOptions alone. Its required --seeds is demanded only when soak is named.
  CLI::App* soak = cli.add_subcommand("soak", "Seeded autoplays in parallel child processes, gathered into a report "
                                              "folder (summary.json, index.html with plots)");
  soak->add_option("--seeds", seeds, "The seeds, as FIRST-LAST or one number")->required();
  soak->add_option("--jobs", so.jobs, "Runs at once")->check(CLI::Range(1, 256));
  soak->add_option("--levels", so.levels, "Levels each run plays")->check(CLI::Range(1, 1000));
  soak->add_option("--ads-profile", so.adsProfile, "Simulation profile of the ad network")->check(CLI::ExistingFile);
  soak->add_option("--content", so.content, "Designer data file");
  soak->add_option("--report", so.report, "The report folder (default soak-report)");
  soak->add_option("--max-game-seconds", soakBound, "Each run's bound on game time (default 400 per level)");
  soak->add_option("--run-seconds", so.wallSeconds, "Wall seconds after which a run is killed as hung")
      ->check(CLI::Range(1.0, 86400.0));
  bool noPlots = false;
  soak->add_flag("--no-plots", noPlots, "Write summary.json only");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version, with code 0. exit prints the text or the error,
    // and its various error codes all become 2.
    const int code = cli.exit(e);
    return code == 0 ? kExitOk : kExitBadInput;
  }
  // Returns before the checks further down, which concern only ordinary runs.
  if (soak->parsed()) {
    out->soak = true;
    // The flag says no plots while the option says plots, so it is turned round here.
    so.plots = !noPlots;
    if (!parseSeedRange(seeds, &so.firstSeed, &so.lastSeed)) {
      return refuse("soak: --seeds wants FIRST-LAST (whole numbers, FIRST <= LAST, at most 100000 runs), got '" +
                    seeds + "'");
    }
    if (!parseBound(soakBound, &so.maxGameSeconds)) {
      return refuse("soak: --max-game-seconds wants a number of seconds above 0 and up to 1e7, got '" + soakBound + "'");
    }
    return -1;
  }
  out->platformGiven = platform->count() > 0;
  for (const std::string& t : taps) {
    desktop::Tap tap;
    if (!parseTap(t, &tap)) return refuse("--tap wants NAME@SECONDS (0 to 86400), got '" + t + "'");
    d.taps.push_back(tap);
  }
  if (!dataDir.empty()) o.dataDir = dataDir;
  // A seed left out keeps the default in RunOptions. 0 is a seed like any other, so the test is on
  // the text and not on the number.
  if (!seed.empty() && !parseWhole(seed, &o.seed)) {
    return refuse("--seed wants a whole number from 0 to 18446744073709551615, got '" + seed + "'");
  }
  if (!parseBound(maxSeconds, &o.maxGameSeconds)) {
    return refuse("--max-game-seconds wants a number of seconds above 0 and up to 1e7, got '" + maxSeconds + "'");
  }
  // Options only a window can act on are refused where there will be none.
  if (o.headless && screenshot->count() > 0) return refuse("--screenshot needs the window; drop --headless");
  if (o.headless && !d.taps.empty()) return refuse("--tap needs the window; drop --headless");
  if (frames->count() > 0 && screenshot->count() == 0) return refuse("--frames only counts frames for --screenshot");
  // For the same reason main gives a recording window paced where a plain one gets realtime.
  if (!o.recordFile.empty() && o.realtime) return refuse("--record needs the fixed clock; drop --realtime");
  // Whatever would add input of its own or change the clock is refused. --window stays allowed, so
  // a replay can be watched.
  if (!o.replayFile.empty() && (!o.script.empty() || o.autoplay || o.realtime || !d.taps.empty() ||
                                !d.screenshot.empty() || !o.recordFile.empty())) {
    return refuse("--replay plays its inputs on the fixed clock, alone: drop --script, --autoplay, "
                  "--realtime, --tap, --screenshot and --record");
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  // -1 alone means go on. 0 has to stop as well, since --help and --version return it.
  if (const int code = parseCommandLine(argc, argv, &cl); code >= 0) return code;
  app::RunOptions& o = cl.run;
  // Set ahead of the branches below because listScenes loads its assets from these same options.
  o.shippedNames = &app::kShippedSceneNames;
  desktop::DesktopOptions& d = cl.desk;
  // Soak, list and map each end the program here, before a script is read or a window opened.
  // Given together, soak goes before list and list before map.
  if (cl.soak) return app::runSoak(cl.soakOptions, selfPath(argv[0]));
  if (!cl.list.empty()) return listScenes(o, cl.list);
  if (!cl.map.empty()) return drawMap(o, cl.map);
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

  std::unique_ptr<app::Replay> replay;
  if (!o.replayFile.empty()) {
    replay = std::make_unique<app::Replay>();
    std::string error;
    if (!replay->load(o.replayFile, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return app::kExitBadInput;
    }
    // Comes before the window and the runner are set up, since both read the recorded run's
    // settings from o.
    replay->applyOptions(o);
    // Whatever the recorded run did, a replay opens a window only when --window is given now.
    o.headless = !cl.window;
    std::error_code ec;
    const auto folder = engine::resolveDataDir(o.dataDir);
    // A missing folder counts as empty. With the error code given, a folder that cannot be looked
    // into does not throw; if it exists but cannot be listed, it is refused like a full one.
    if (replay->needsFreshData() && std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec)) {
      std::fprintf(stderr, "tumblo: --replay: the recorded run began on an empty data folder and %s is not empty\n",
                   app::printable(folder.string()).c_str());
      return app::kExitBadInput;
    }
  }

  // Automated runs stay headless unless asked otherwise; a plain start, or
  // anything only a window can do, opens the window where there is a display.
  const bool windowOnly = !d.screenshot.empty() || !d.taps.empty();
  const bool automated = o.autoplay || script || replay || o.maxGameSeconds > 0.0;
  // A plain start tries the window. --script alone stays headless, while --script with --window or
  // --autoplay with --screenshot tries it. --headless rules it out in each case.
  const bool tryWindow = !o.headless && (cl.window || windowOnly || !automated);
  std::unique_ptr<desktop::Desktop> desk;
  if (tryWindow) {
    // Stands as the reason when no display is found and open is never called; otherwise open puts
    // its own reason here.
    std::string why = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    // A window that was asked for is tried even without a display, because SDL can draw offscreen.
    if (cl.window || windowOnly || desktop::displayAvailable()) {
      // A count of 0 becomes 60 frames; a count that was given stays.
      if (d.screenshot.empty() || d.frames == 0) d.frames = d.frames > 0 ? d.frames : 60;
      // Frames run only to reach a picture need not wait for the screen.
      d.window.vsync = d.screenshot.empty();
      d.sound = !cl.noSound;
      // A replay's dialogs wait as the recorded run's did.
      d.playerAnswersDialogs = replay ? o.playerAnswersDialogs : !script && d.screenshot.empty();
      desk = std::make_unique<desktop::Desktop>(d);
      // Dropping the object is what marks the window as missing; everything below tests desk for
      // that.
      if (!desk->open(&why)) desk.reset();
    }
    // A window that was asked for and cannot open ends the run.
    if (!desk && (cl.window || windowOnly)) {
      std::fprintf(stderr, "tumblo: cannot open the window: %s\n", why.c_str());
      return app::kExitFailed;
    }
    // Only a plain start gets here, so there is no script or replay and runHeadless goes on with
    // autoplay.
    if (!desk && !o.quiet) std::printf("tumblo: %s; running headless\n", why.c_str());
  }
  std::string platform = cl.platform;
  if (desk) {
    // Pictures and scripted taps run on the fixed step so they repeat
    // exactly; so does a window that records or replays, paced as a player plays.
    const bool repeats = !o.recordFile.empty() || replay;
    // Sets one of two flags: paced for a window that records or replays, realtime for ordinary
    // play. With a picture or taps neither is touched.
    if (d.screenshot.empty() && d.taps.empty()) (repeats ? o.paced : o.realtime) = true;
    // An explicit --platform android holds in a window too.
    if (!cl.platformGiven) platform = "desktop";
    o.playerAnswersDialogs = d.playerAnswersDialogs;
  }
  // A replay runs on the recorded run's platform.
  if (!replay) o.platform = platform == "desktop" ? engine::Platform::Desktop : engine::Platform::Android;

  // Built once o is final, since the clock, the dialogs and the platform are all settled above.
  // Being declared after desk it is also destroyed first, while the window it was handed still
  // exists.
  app::Runner runner(o);
  if (desk) {
    // Window and runner are joined in both directions before launch, so the front end is in place
    // when start-up begins.
    runner.setFrontEnd(desk.get());
    desk->connect(&runner);
    desk->setReplaying(replay != nullptr);
  }
  int exitCode = app::kExitOk;
  // launch puts the code to stop with in exitCode; finish is not called on this path.
  if (!runner.launch(exitCode)) return exitCode;
  exitCode = desk ? desktop::runWindowed(runner, *desk, o, replay.get())
                  : runHeadless(runner, script.get(), replay.get(), o);
  // finish is given the run's code and decides the one the program returns.
  return runner.finish(exitCode);
}
