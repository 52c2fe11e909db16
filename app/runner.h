#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ad_tally.h"
#include "app/input_record.h"
#include "app/run_options.h"
#include "app/scene_catalog.h"
#include "app/trace.h"
#include "app/window_input.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/runtime.h"
#include "platform/adsdk/profile.h"
#include "scenes/assets/game_assets.h"

namespace analytics {
class Service;
}

namespace app {

// A front end living alongside a run (the desktop window): set up on every
// fresh runtime before its first scene loads, given a turn before each frame
// (events, the player's input) and let go before the runtime is shut down.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void attach(engine::Runtime& runtime) = 0;
  virtual void beforeFrame(engine::Runtime& runtime) = 0;
  virtual void detach(engine::Runtime& runtime) = 0;
  // The store has just written its file (a front end may persist it further).
  virtual void storeSaved(engine::Runtime& /*runtime*/) {}
};

// Driving controls held down by a script, fed each frame to the input the
// keyboard and the on-screen pads feed.
struct HeldControls {
  bool gas = false, brake = false, left = false, right = false, handbrake = false;
  bool any() const { return gas || brake || left || right || handbrake; }
  // "gas+left" both ways; "-" for none. The horn is no held control: it
  // comes back in *horn.
  static HeldControls fromText(const std::string& joined, bool* horn = nullptr);
  std::string text() const;
};

// One run of the game: the runtime, the store in the data folder and the
// scenes, launched from the start-up scene as a phone would.
class Runner {
 public:
  explicit Runner(RunOptions options);
  ~Runner();

  // Loads the content and launches; false (after one line) when it cannot.
  bool launch(int& exitCode);
  // The content file of these options made into the game's assets; null
  // (after a line per fault) when it is invalid. The scenes are built once,
  // unwoken, to judge the names the UI section gives their objects.
  static std::shared_ptr<const scenes::GameAssets> loadAssets(RunOptions& options);
  // A new process life on the same data folder.
  bool relaunch();
  // One frame, with the trace's bookkeeping; false once the game should stop.
  bool stepFrame();
  // Frames until `seconds` of the run's unscaled clock have passed.
  bool stepFor(double seconds);
  int runUntilStopped();
  // Ends this life: saves, and says on stderr which values a failed save
  // leaves off the disk.
  void shutdown();
  // Shuts down; a run whose last save failed exits with kExitFailed.
  int finish(int exitCode);
  // "Mode1=3 Points=250": the store's values not on disk, "" when all are.
  std::string unsavedValues() const;

  // Set before launch(); the front end must outlive the runner's runtime.
  void setFrontEnd(FrontEnd* frontEnd) { frontEnd_ = frontEnd; }

  engine::Runtime& runtime() { return *runtime_; }
  const scenes::GameAssets& assets() const { return *assets_; }
  const Trace& trace() const { return trace_; }
  const RunOptions& options() const { return options_; }
  double gameTime() const;
  // Frames run since the active scene loaded: its components start in the
  // first, so what a player sees has settled from then on.
  int framesInScene() const { return framesInScene_; }
  // Set once the --max-game-seconds bound has been passed.
  bool boundExceeded() const { return boundExceeded_; }

  // The controls a script holds from the next frame on.
  void hold(const HeldControls& controls);
  // The app loses (false) or regains focus, as a phone's home button does.
  void setAppFocus(bool focused);
  // A line of the trace from whatever drives the run (a level's result), kept
  // in the record so a replay prints it too.
  void note(const std::string& kind, const std::string& details);
  // Writes an input to the --record file, stamped with the frames run so far.
  void record(const std::string& verb, const std::string& rest = "") { record_.add(framesRun_, verb, rest); }
  // Closes the record with the run's exit code; false after one line when
  // it could not be written whole.
  bool finishRecording(int exitCode);
  // Frames run since launch, over every relaunch.
  std::uint64_t framesRun() const { return framesRun_; }
  // True once the game itself asked to quit (the player's Quit), not a
  // signal or the time bound.
  bool quitByGame() const;

  // The scenes as built from the content (built at launch for scripts).
  const std::vector<SceneCatalog>& catalogs() const { return catalogs_; }
  // Their object names and tags, and their bindings, sorted.
  const std::vector<std::string>& knownObjects() const { return knownObjects_; }
  const std::vector<std::string>& knownBindings() const { return knownBindings_; }

  // What the ad network did, and what its paid events earned (micros).
  const AdTally& adTally() const { return adTally_; }
  std::int64_t paidMicros() const { return paidMicros_; }
  int paidEvents() const { return paidEvents_; }
  std::size_t analyticsEvents() const { return analyticsTotal_; }

  // Analytics events since the last call of takeEventsSeen() (for scripts).
  bool sawEvent(const std::string& name) const;
  void takeEventsSeen() { eventsSeen_.clear(); }
  // Log lines of this run, whatever reached the sink.
  const std::vector<std::string>& logLines() const { return logLines_; }

 private:
  bool start();
  bool openOutputs(int& exitCode);
  void applyHeld();
  void traceAds(const std::string& line);
  void noteSceneChange();
  void noteAnalytics();
  void watchPanels();
  void notePanels();

  RunOptions options_;
  Trace trace_;
  std::filesystem::path dataDir_;
  std::shared_ptr<const scenes::GameAssets> assets_;
  adsdk::Profile adsProfile_;  // read once, for every launch of the run
  std::unique_ptr<engine::Runtime> runtime_;
  FrontEnd* frontEnd_ = nullptr;
  std::uint64_t sceneLoadSeen_ = 0;
  bool boundExceeded_ = false;
  bool unsavedAtExit_ = false;
  std::size_t analyticsSeen_ = 0;
  // This runtime's analytics service, found once: a system lookup walks every
  // system, and the events are looked at twice a frame.
  analytics::Service* analytics_ = nullptr;
  std::vector<std::string> eventsSeen_;
  std::vector<std::string> logLines_;
  struct Panel {
    engine::Ref<engine::GameObject> object;
    bool shown = false;
  };
  std::vector<Panel> panels_;
  int framesInScene_ = 0;
  HeldControls held_;
  InputRecord record_;
  InputChanges inputChanges_;  // the front end's input, as recorded so far
  std::uint64_t framesRun_ = 0;
  bool heldApplied_ = false;
  std::vector<SceneCatalog> catalogs_;
  AdTally adTally_;
  std::int64_t paidMicros_ = 0;
  int paidEvents_ = 0;
  std::size_t analyticsTotal_ = 0;
  std::vector<std::string> knownObjects_, knownBindings_;
};

}  // namespace app
