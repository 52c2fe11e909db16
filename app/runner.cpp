/*
 * Takes a game run from its content file to its exit code. launch() judges the inputs and opens
 * the outputs, then start() builds a runtime and loads the first scene; after that stepFrame() is
 * where a frame runs, and stepFor() and runUntilStopped() loop over it. Around each step the
 * runner feeds input in and turns scene loads, panel changes and analytics events into trace
 * lines. A relaunch is shutdown() followed by start(): the runtime and what points into it are
 * replaced, while the frame count, the record, the event totals and the held controls carry on.
 */
#include "app/runner.h"

#include "app/actions.h"
#include "app/ui_names.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "engine/store/data_dir.h"
#include "engine/store/pref_store.h"
#include "engine/scene_manager.h"
#include "platform/adsdk/sdk.h"
#include "platform/analytics/service.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"
#include "scenes/land_plan.h"

namespace app {

// trace_ is built from the member, not from the parameter, which has been moved from by then. This
// relies on options_ being declared before trace_ in the class.
Runner::Runner(RunOptions options) : options_(std::move(options)), trace_(options_.trace) {}

// Does nothing after finish(), since shutdown() returns at once when there is no runtime.
Runner::~Runner() { shutdown(); }

std::shared_ptr<const scenes::GameAssets> Runner::loadAssets(RunOptions& options) {
  const auto file =
      options.content.empty() ? scenes::defaultContentFile() : std::filesystem::path(options.content);
  const ShippedSceneNames* shipped = options.shippedNames;
  const scenes::KnownContent known{shipped ? shipped->content : std::string_view(),
                                   shipped ? shipped->packed : std::string_view()};
  // Compared with the shipped content further down: both shortcuts there hold for that exact text
  // alone, so a single changed byte brings the full check back.
  std::string text;
  auto loaded = scenes::loadContent(file, &text, &known);
  // Returns a plain nullptr, which turns into the empty pointer launch() tests for.
  const auto refuse = [](const std::vector<std::string>& errors) {
    for (const auto& line : errors) std::fprintf(stderr, "tumblo: %s\n", line.c_str());
    std::fprintf(stderr, "tumblo: the content is invalid; not starting\n");
    return nullptr;
  };
  if (!loaded.content) return refuse(loaded.errors);
  // Exactly 4096 gives way to the content's figure and any other size stands: with 2048 in the
  // content, 4096 becomes 2048 but 3000 stays 3000. It is written into the caller's options, where
  // the record header and start() pick it up.
  if (loaded.content->flags.deviceMemoryMb > 0 && options.ramMb == 4096) {
    options.ramMb = loaded.content->flags.deviceMemoryMb;
  }
  // The content is moved out here, so its flags have to be read before this line.
  auto assets = scenes::makeAssets(std::move(*loaded.content));
  // The very file the game was built with: its levels' lands were worked out then.
  if (shipped && shipped->content == text) assets->land->knowLands(shipped->lands);
  // The skin names the scenes' objects: judged on the scenes as built. The
  // very file the game was built with was judged then, and passed.
  if (shipped && !shipped->records.empty() && shipped->content == text) return assets;
  std::vector<std::string> errors = checkUiNames(*assets);
  for (auto& line : errors) line = file.filename().string() + ": " + line;
  if (!errors.empty()) return refuse(errors);
  return assets;
}

// Bad content, a bad ad profile or an output that cannot be opened give kExitBadInput; a start()
// that fails gives kExitFailed. On success exitCode is left as it was.
bool Runner::launch(int& exitCode) {
  assets_ = loadAssets(options_);
  if (!assets_) {
    exitCode = kExitBadInput;
    return false;
  }
  // Scripts name objects of scenes not loaded yet; know them all up front.
  if (!options_.script.empty()) {
    catalogs_ = buildSceneCatalogs(*assets_);
    knownObjects_ = catalogObjectNames(catalogs_);
    knownBindings_ = catalogBindings(catalogs_);
  }
  if (!options_.adsProfile.empty()) {
    std::vector<std::string> problems;
    adsProfile_ = adsdk::Profile::loadFile(options_.adsProfile, problems);
    if (!problems.empty()) {
      for (const auto& line : problems) std::fprintf(stderr, "tumblo: %s\n", line.c_str());
      std::fprintf(stderr, "tumblo: the ad profile is invalid; not starting\n");
      exitCode = kExitBadInput;
      return false;
    }
  }
  // Has to come before openOutputs(), which looks at whether the folder is empty, and before
  // start(), which opens the store in it.
  dataDir_ = engine::resolveDataDir(options_.dataDir);
  if (!openOutputs(exitCode)) return false;
  engine::Runtime::installSignalHandlers();
  if (!start()) {
    exitCode = kExitFailed;
    return false;
  }
  return true;
}

bool Runner::openOutputs(int& exitCode) {
  std::string error;
  if (!options_.traceFile.empty() && !trace_.toFile(options_.traceFile, &error)) {
    std::fprintf(stderr, "tumblo: %s\n", error.c_str());
    exitCode = kExitBadInput;
    return false;
  }
  if (options_.recordFile.empty()) return true;
  // What a replay needs to start as this run did.
  std::error_code ec;
  // Asked before start() opens the store there, as files written by this run would make a fresh
  // folder look used. A missing folder and an empty one both count as fresh.
  const bool fresh = !std::filesystem::exists(dataDir_, ec) || std::filesystem::is_empty(dataDir_, ec);
  std::map<std::string, std::string> header = {
      {"seed", std::to_string(options_.seed)},
      {"platform", options_.platform == engine::Platform::Desktop ? "desktop" : "android"},
      {"ram-mb", std::to_string(options_.ramMb)},
      {"fresh-data", fresh ? "1" : "0"},
  };
  // Paths go in as absolute ones, so a replay started from another working directory still finds
  // the same file. This and the entries below are left out when the option is unset.
  if (!options_.adsProfile.empty()) header["ads-profile"] = std::filesystem::absolute(options_.adsProfile, ec).string();
  if (!options_.content.empty()) header["content"] = std::filesystem::absolute(options_.content, ec).string();
  if (options_.maxGameSeconds > 0.0) header["max-game-seconds"] = std::to_string(options_.maxGameSeconds);
  if (options_.playerAnswersDialogs) header["player-answers-dialogs"] = "1";
  if (!record_.create(options_.recordFile, header, &error)) {
    std::fprintf(stderr, "tumblo: %s\n", error.c_str());
    exitCode = kExitBadInput;
    return false;
  }
  return true;
}

// Splits at each '+'. For "gas+left" (8 characters) the first piece is 0..3 and the next starts at
// 4; no further '+' is found, so it ends at 8 and the loop stops at 9. An empty text gives one
// empty piece that matches nothing, and unknown names, "-" among them, are passed over.
HeldControls HeldControls::fromText(const std::string& joined, bool* horn) {
  HeldControls h;
  if (horn) *horn = false;
  for (std::size_t at = 0; at <= joined.size();) {
    const std::size_t plus = std::min(joined.find('+', at), joined.size());
    const std::string c = joined.substr(at, plus - at);
    h.gas = h.gas || c == "gas";
    h.brake = h.brake || c == "brake";
    h.left = h.left || c == "left";
    h.right = h.right || c == "right";
    h.handbrake = h.handbrake || c == "handbrake";
    if (horn) *horn = *horn || c == "horn";
    at = plus + 1;
  }
  return h;
}

// The order is fixed by the list, not by how the controls were given: "left+gas" read by
// fromText() comes back as "gas+left".
std::string HeldControls::text() const {
  std::string out;
  for (const auto& [on, name] : {std::pair{gas, "gas"}, {brake, "brake"}, {left, "left"}, {right, "right"},
                                 {handbrake, "handbrake"}}) {
    if (on) out += (out.empty() ? "" : "+") + std::string(name);
  }
  return out.empty() ? "-" : out;
}

// Replaces the whole set instead of adding to it, so holding "left" after "gas" lets go of the
// gas. The input itself changes when the next stepFrame() calls applyHeld().
void Runner::hold(const HeldControls& c) {
  held_ = c;
  record("hold", c.text());
}

// Pausing goes with focus: losing it pauses the game, regaining it lets it run on. Needs a live
// runtime.
void Runner::setAppFocus(bool focused) {
  record("focus", focused ? "1" : "0");
  runtime_->setFocus(focused);
  runtime_->setPaused(!focused);
  trace_.line(gameTime(), "app", focused ? "foreground" : "background");
}

void Runner::note(const std::string& kind, const std::string& details) {
  record("note", kind + " " + details);
  trace_.line(gameTime(), kind, details);
}

bool Runner::finishRecording(int exitCode) {
  std::string error;
  if (record_.finish(framesRun_, exitCode, &error)) return true;
  std::fprintf(stderr, "tumblo: %s\n", error.c_str());
  return false;
}

// Builds one process life, for launch() and relaunch() alike. The log sink and the store listener
// are set before the store opens, and the front end and the ad network are ready before the first
// scene loads, so none of them misses what that scene does. Returns false when the store cannot be
// opened.
bool Runner::start() {
  engine::RuntimeOptions ro;
  ro.wallClock = options_.realtime;
  ro.platform = options_.platform;
  ro.systemMemoryMb = options_.ramMb;
  // A headless autoplay is watched by no one: what only shows is left undone.
  // Scripts and replays keep it, whatever they may look at.
  ro.unseen = !frontEnd_ && options_.script.empty() && options_.replayFile.empty();
  // A frame never waits for the disk; shutdown waits for the last save.
  ro.writeBehindSaves = true;
  runtime_ = std::make_unique<engine::Runtime>(ro);
  runtime_->log().setIgnoreOffSwitch(options_.keepLog);
  // Lines are kept for logLines() even in a quiet run; quiet holds back just the printing, and
  // errors are printed regardless.
  runtime_->log().setSink([this](engine::LogLevel level, std::string_view line) {
    logLines_.emplace_back(line);
    if (!options_.quiet || level == engine::LogLevel::Error) engine::writeStderr(level, line);
  });
  engine::PrefStore& store = runtime_->prefs();
  store.setListener({[this, &store](const std::string& key) {
                       if (trace_.enabled()) {
                         trace_.line(gameTime(), "store", "set " + key + "=" + prefText(store.values(), key));
                       }
                     },
                     [this] {
                       trace_.line(gameTime(), "store", "saved");
                       // runtime_ is tested too because unique_ptr::reset() clears the pointer
                       // before destroying the runtime: a save reported at that moment is traced
                       // but not passed on.
                       if (frontEnd_ && runtime_) frontEnd_->storeSaved(*runtime_);
                     }});
  if (!runtime_->prefs().open(dataDir_)) {
    // Dropped at once, so a later shutdown() finds no runtime and neither saves nor reports values
    // for a store that never opened.
    runtime_.reset();
    return false;
  }
  analytics_ = &analytics::Service::open(dataDir_);
  // An index into this life's event list, hence back to 0. The totals and eventsSeen_ are not
  // reset, as they span relaunches.
  analyticsSeen_ = 0;
  if (frontEnd_) frontEnd_->attach(*runtime_);
  if (options_.playerAnswersDialogs) letThePlayerAnswerDialogs(*runtime_);
  inputChanges_.reset();
  // The simulated ad network: the chosen profile, the run's seed, and the
  // consent record kept next to the store.
  adsdk::Sdk& ads = adsdk::Sdk::of(*runtime_);
  // A copy, since setProfile() is handed it by move and adsProfile_ must still be whole for the
  // next relaunch.
  adsdk::Profile profile = adsProfile_;
  profile.seed = options_.seed;
  ads.setProfile(std::move(profile));
  ads.setDataFolder(dataDir_);
  ads.setTraceSink([this](const std::string& line) { traceAds(line); });
  scenes::registerGameScenes(*runtime_, assets_);
  // The new runtime counts its loads afresh. With an old count of 1 kept, its first load would
  // also read 1 and noteSceneChange() would take it for one already seen.
  sceneLoadSeen_ = 0;
  runtime_->scenes().loadNow(0);
  noteSceneChange();
  return true;
}

// The record gets its line before the old life ends. Between the two lives there is no game clock,
// so the trace line is stamped 0.
bool Runner::relaunch() {
  record("relaunch");
  shutdown();
  trace_.line(0.0, "relaunch", "a new process life on the same data folder");
  return start();
}

void Runner::traceAds(const std::string& line) {
  // The network stamps its lines with the run's clock, which keeps going
  // while the game is paused; shown only where it parts from game time.
  std::string details = line;
  double network = 0.0;
  // With game time at 10, "[ads 12.500] shown" gives 12.5 (strtod starts after the five characters
  // of "[ads " and stops at the bracket) and becomes "shown (network clock 12.500)". A line
  // without such a stamp passes through whole.
  if (line.rfind("[ads ", 0) == 0) {
    if (const auto close = line.find("] "); close != std::string::npos) {
      network = std::strtod(line.c_str() + 5, nullptr);
      details = line.substr(close + 2);
      // Clocks are written to three decimals, so a gap under half a millisecond is rounding and
      // not worth showing.
      if (std::abs(network - gameTime()) >= 0.0005) {
        char clock[48];
        std::snprintf(clock, sizeof clock, " (network clock %.3f)", network);
        details += clock;
      }
    }
  }
  adTally_.note(details);
  trace_.line(gameTime(), "ads", details);
}

// The order matters: the runtime saves first, the values still unsaved are read while the store
// exists, the front end is detached after that last save so storeSaved() can still reach it, and
// the runtime goes last.
void Runner::shutdown() {
  if (!runtime_) return;
  runtime_->shutdown();
  // The last save failed: say what this life loses, since the store's own
  // line may be long scrolled away.
  if (const std::string lost = unsavedValues(); !lost.empty()) {
    // Stays set for the rest of the run: a save lost in one life makes finish() report failure
    // even if a later life saves well.
    unsavedAtExit_ = true;
    std::fprintf(stderr, "tumblo: not on disk: %s; the next launch starts from the last good save\n",
                 lost.c_str());
  }
  if (frontEnd_) frontEnd_->detach(*runtime_);
  analytics_ = nullptr;
  runtime_.reset();
}

int Runner::finish(int exitCode) {
  shutdown();
  // A lost save turns only a good exit code into a failure; any other code is kept, as it already
  // tells what went wrong.
  return unsavedAtExit_ && exitCode == kExitOk ? kExitFailed : exitCode;
}

std::string Runner::unsavedValues() const {
  if (!runtime_) return {};
  const engine::PrefStore& store = runtime_->prefs();
  std::string out;
  for (const std::string& key : store.unsavedKeys()) {
    if (!out.empty()) out += ' ';
    out += engine::escapeForReport(key + "=" + prefText(store.values(), key));
  }
  return out;
}

double Runner::gameTime() const { return runtime_ ? runtime_->time().time : 0.0; }

namespace {
// The panels a player sees come and go, by their designer field names.
constexpr const char* kTracedPanels[] = {
    "ProfilePanel",      "Main_Menu_Panel",        "Vehicle_Selection_Panel",
    "Mode_Selection_Panel", "Levelselection_MD1",  "Levelselection_MD2",
    "Loading_Panel",     "Not_Enough_Cashh_Panel", "Exit_Panel",
    "Drive_convas",      "CheckPoint_Panel",       "BeforeComplete_Panel",
    "Complete_Panel",    "Failed_Panel",           "Pause_Panel",
};
}  // namespace

void Runner::noteSceneChange() {
  const std::string& name = runtime_->scenes().activeScene().name();
  // Compares the load count and not the name, so loading the same scene again counts as a change.
  if (runtime_->scenes().loadCount() == sceneLoadSeen_) return;
  sceneLoadSeen_ = runtime_->scenes().loadCount();
  framesInScene_ = 0;
  trace_.line(gameTime(), "scene", name);
  watchPanels();
}

// Looks the panels up once per scene load and keeps how each stands now. notePanels() reports
// changes from there, so a panel already shown at load gets no line until it is hidden. With the
// trace off the list stays empty.
void Runner::watchPanels() {
  panels_.clear();
  if (!trace_.enabled()) return;
  for (const char* name : kTracedPanels) {
    for (engine::Scene* s : runtime_->scenes().loadedScenes()) {
      if (engine::GameObject* o = s->find(name)) {
        panels_.push_back({*o, o->activeInHierarchy()});
        break;
      }
    }
  }
}

// Compares once a frame, so a panel shown and hidden within one step leaves no line, nor does one
// whose object is gone.
void Runner::notePanels() {
  for (Panel& p : panels_) {
    engine::GameObject* o = p.object.get();
    const bool shown = o && o->activeInHierarchy();
    if (!o || shown == p.shown) continue;
    p.shown = shown;
    trace_.line(gameTime(), "panel", o->name() + (shown ? " shown" : " hidden"));
  }
}

// Goes on from where the last call stopped, so calling it twice a frame counts no event twice.
// Lines carry the event's own time, which may be earlier than now.
void Runner::noteAnalytics() {
  const auto& events = (analytics_ ? *analytics_ : analytics::Service::instance()).events();
  for (; analyticsSeen_ < events.size(); ++analyticsSeen_) {
    const analytics::Event& e = events[analyticsSeen_];
    eventsSeen_.push_back(e.name);
    ++analyticsTotal_;
    if (e.amount) {
      paidMicros_ += e.amount->valueMicros;
      ++paidEvents_;
    }
    std::string details = e.name;
    for (const auto& p : e.parameters) details += " " + p.name + "=" + p.value;
    trace_.line(e.gameTime, "event", details);
  }
}

bool Runner::sawEvent(const std::string& name) const {
  return std::find(eventsSeen_.begin(), eventsSeen_.end(), name) != eventsSeen_.end();
}

bool Runner::stepFrame() {
  if (!runtime_ || runtime_->shouldStop() || boundExceeded_) return false;
  const auto begun = std::chrono::steady_clock::now();
  if (frontEnd_) {
    frontEnd_->beforeFrame(*runtime_);
    // The front end may have asked to stop during its turn; then no frame is run or counted.
    if (runtime_->shouldStop()) return false;
  }
  // After the front end's turn, so controls held by a script win over what it set for the same
  // keys and axes.
  applyHeld();
  // What the front end handed the input (keys, the pointer, the on-screen
  // pads' axes) goes into the record as it changes.
  if (frontEnd_ && record_.writing()) {
    inputChanges_.write(runtime_->input(), [this](const std::string& verb, const std::string& rest) { record(verb, rest); });
  }
  // What happened between frames (a press, a script's line) comes before
  // what the frame does, so the trace stays in time order.
  noteAnalytics();
  runtime_->step();
  ++framesRun_;
  // Raised before noteSceneChange(), which sets it back to 0 if this step loaded a scene: the
  // frame that loads does not count as one of the new scene's.
  ++framesInScene_;
  noteSceneChange();
  notePanels();
  noteAnalytics();
  // The frame that passes the bound has been run and traced in full. The flag then makes any
  // further stepFrame() return false at the top.
  if (options_.maxGameSeconds > 0.0 && gameTime() > options_.maxGameSeconds && !boundExceeded_) {
    boundExceeded_ = true;
    std::fprintf(stderr, "tumblo: passed the bound of %.1f game seconds\n", options_.maxGameSeconds);
    return false;
  }
  // Measured from the frame's beginning: after 5 ms of work it sleeps about 11.7 ms, and after 20
  // ms it does not sleep at all.
  if ((options_.realtime || options_.paced) && !options_.pacedByHost) {
    // The wall clock drives the frame; sleep off what is left of 1/60 s.
    std::this_thread::sleep_until(begun + std::chrono::microseconds(16667));
  }
  return !runtime_->shouldStop();
}

void Runner::applyHeld() {
  // heldApplied_ buys one more pass after the controls are let go: that pass writes the zeros and
  // key releases, and from the next frame on the input is left alone. Without it a released gas
  // would stay pressed.
  if (!held_.any() && !heldApplied_) return;  // leave the front end's input alone
  engine::InputState& input = runtime_->input();
  auto both = [&](const char* axis, const char* key, bool down) {
    input.setAxis(axis, down ? 1.0f : 0.0f);
    input.setKey(key, down);
  };
  both("Gas", "up", held_.gas);
  both("Brake", "down", held_.brake);
  both("Handbrake", "space", held_.handbrake);
  input.setKey("left", held_.left);
  input.setKey("right", held_.right);
  // Left and right held together cancel out to 0.
  input.setAxis("Steer", (held_.right ? 1.0f : 0.0f) - (held_.left ? 1.0f : 0.0f));
  heldApplied_ = held_.any();
}

// Reads the live runtime, so it has to be asked before finish(); afterwards it is false.
bool Runner::quitByGame() const {
  return runtime_ && runtime_->app().quitRequested && !engine::Runtime::signalReceived() && !boundExceeded_;
}

bool Runner::stepFor(double seconds) {
  // The nanosecond taken off absorbs rounding in the summed frame times: a clock at 0.9999999999
  // counts as one second and no extra frame is run. Zero seconds run no frame.
  const double end = runtime_->time().unscaledTime + seconds - 1e-9;
  while (runtime_->time().unscaledTime < end) {
    if (!stepFrame()) return false;
  }
  return true;
}

int Runner::runUntilStopped() {
  while (stepFrame()) {
  }
  if (engine::Runtime::signalReceived()) trace_.line(gameTime(), "signal", "saved and stopped");
  // A stop by signal counts as a good end. A failed last save is not seen here; finish() adds
  // that.
  return boundExceeded_ ? kExitFailed : kExitOk;
}

}  // namespace app
