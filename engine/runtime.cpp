#include "engine/runtime.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/process_reset.h"
#include "engine/scene_manager.h"

namespace engine {

namespace {
Runtime* gCurrent = nullptr;
volatile std::sig_atomic_t gSignal = 0;

// A frame longer than this (a stall, a debugger stop) counts as this long,
// so physics and timers do not leap.
constexpr double kMaxFrameStep = 0.25;
constexpr int kMaxFixedStepsPerFrame = 10;

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

extern "C" void onTerminationSignal(int signal) { gSignal = signal; }
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(options),
      previous_(gCurrent),
      lifecycle_(*this),
      prefs_(std::make_unique<PrefStore>(
          [this](std::string_view line) { log_.report(LogLevel::Error, line); })) {
  gCurrent = this;
  ProcessReset::resetAll();
  prefs_->setWriteBehind(options_.writeBehindSaves);
  app_.platform = options_.platform;
  app_.systemMemoryMb = options_.systemMemoryMb;
  app_.refreshRate = options_.refreshRate;
  scenes_ = std::make_unique<SceneManager>(*this);
  wallLast_ = wallSeconds();
}

Runtime::~Runtime() {
  if (!shutDown_) scenes_->unloadAll();
  scenes_.reset();
  systems_.clear();
  gCurrent = previous_;
}

Runtime& Runtime::current() {
  if (!gCurrent) throw std::logic_error("no engine runtime exists on this thread");
  return *gCurrent;
}

bool Runtime::hasCurrent() { return gCurrent != nullptr; }

bool Runtime::currentIsUnseen() { return gCurrent && gCurrent->options().unseen; }

std::chrono::system_clock::time_point Runtime::wallNow() const {
  using namespace std::chrono;
  if (options_.wallClock) return system_clock::now();
  return startedAt_ + duration_cast<system_clock::duration>(duration<double>(time_.unscaledTime));
}

double Runtime::nextFrameSeconds() {
  double dt = options_.frameStep;
  if (options_.wallClock) {
    const double now = wallSeconds();
    dt = now - wallLast_;
    wallLast_ = now;
  }
  return std::clamp(dt, 0.0, kMaxFrameStep);
}

void Runtime::advanceClock() {
  const double dt = nextFrameSeconds();
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
}

void Runtime::runFixedSteps() {
  time_.fixedAccumulator += time_.deltaTime;
  int steps = 0;
  // A hair of slack so 60 Hz frames over a 50 Hz step do not drift by one.
  while (time_.fixedAccumulator + 1e-9 >= time_.fixedDeltaTime) {
    if (steps++ == kMaxFixedStepsPerFrame) {
      time_.fixedAccumulator = 0.0;
      break;
    }
    time_.fixedAccumulator -= time_.fixedDeltaTime;
    time_.inFixedStep = true;
    lifecycle_.runFixedUpdate();
    // By index: a callback may add a system (a first sound creates the mixer).
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
  }
}

// The game goes under a cover at the end of the frame in which it came up
// (that frame runs whole, as a phone's activity finishes its frame before it
// pauses) and comes back at the start of the first frame after it went.
void Runtime::beginCover() {
  if (!coverWanted_ || covered_) return;
  covered_ = true;
  applyFocus(false);
}

bool Runtime::stayCovered() {
  if (covered_ && !coverWanted_) {
    covered_ = false;
    applyFocus(focusWanted_);
  }
  return covered_;
}

void Runtime::coveredStep() {
  const double dt = nextFrameSeconds();
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = 0.0;
  input_.beginFrame();  // touches land on the screen that covers the game
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->coveredStep();
  if (renderHook_) renderHook_();
}

void Runtime::step() {
  Runtime* outer = gCurrent;
  gCurrent = this;
  if (stayCovered()) {
    coveredStep();
    gCurrent = outer;
    return;
  }
  advanceClock();
  scheduler_.beginFrame(time_.frameCount, time_.time, time_.unscaledTime);
  input_.beginFrame();
  lifecycle_.runStarts();
  runFixedSteps();
  lifecycle_.runUpdate();
  tasks_.drain([this](std::function<void()>& task) {
    try {
      task();
    } catch (const std::exception& e) {
      Log::error(std::string("main-thread task threw: ") + e.what());
    } catch (...) {
      Log::error("main-thread task threw an unknown exception");
    }
  });
  scheduler_.run();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterUpdate();
  lifecycle_.runLateUpdate();
  for (const GuiEvent& event : input_.guiEvents()) lifecycle_.runGui(event);
  if (renderHook_) renderHook_();
  lifecycle_.flushDestroyed();
  scenes_->endOfFrame();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame();
  lifecycle_.compact();
  prefs_->collectWrites();
  beginCover();
  gCurrent = outer;
}

void Runtime::stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

void Runtime::stepSeconds(double seconds) {
  const double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end) step();
}

void Runtime::setFocus(bool focused) {
  focusWanted_ = focused;
  if (!covered_) applyFocus(focused);  // else given back when the cover goes
}

void Runtime::applyFocus(bool focused) {
  if (app_.focused == focused) return;
  app_.focused = focused;
  lifecycle_.broadcastFocus(focused);
  if (!focused) prefs_->save();
}

void Runtime::setPaused(bool paused) {
  if (app_.paused == paused) return;
  app_.paused = paused;
  lifecycle_.broadcastPause(paused);
  if (paused) prefs_->save();
}

bool Runtime::shouldStop() const { return app_.quitRequested || gSignal != 0; }

void Runtime::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  scenes_->unloadAll();
  prefs_->save();
  prefs_->finishWrites();
}

void Runtime::installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  // HUP is the terminal closing and QUIT the keyboard's other stop: both
  // would otherwise end the game with unsaved progress.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
  // Past a file-size limit a write should fail with EFBIG, which the store
  // reports as a failed save, instead of the signal killing the game mid-save.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool Runtime::signalReceived() { return gSignal != 0; }
void Runtime::clearSignal() { gSignal = 0; }

void Runtime::reportException(Component& owner, const std::string& what,
                              const std::string& message) {
  log_.report(LogLevel::Error, owner.typeName() + " on '" + owner.name() + "' threw in " + what +
                                   ": " + message);
}

}  // namespace engine
