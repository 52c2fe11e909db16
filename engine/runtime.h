#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/lifecycle.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/task_queue.h"
#include "engine/time.h"

namespace engine {

class Component;
class PrefStore;
class SceneManager;

struct RuntimeOptions {
  // Headless runs and tests use a fixed frame step on a simulated clock; the
  // desktop uses the wall clock.
  bool wallClock = false;
  double frameStep = 1.0 / 60.0;
  Platform platform = Platform::Android;
  int systemMemoryMb = 4096;
  int refreshRate = 60;
  // Nobody sees or hears this run (a headless autoplay): work that only
  // moves what is drawn or sets what is heard is left undone (see
  // Behaviour::unseen and the animators' IK pass).
  bool unseen = false;
  // Preference saves are written on a thread of their own (see
  // PrefStore::setWriteBehind); shutdown waits for them.
  bool writeBehindSaves = false;
};

// A facility the runtime steps along with the frame (physics, animation,
// audio). Owned by the runtime, found by type.
class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  // One fixed step, after the behaviours' fixedUpdate().
  virtual void fixedStep(double /*dt*/) {}
  // After update(), tasks and sequences, before lateUpdate().
  virtual void afterUpdate() {}
  virtual void endOfFrame() {}
  // Instead of the frame while the app is covered (see Runtime::setCovered):
  // for facilities that live outside the game, like the ad network.
  virtual void coveredStep() {}
};

// Owns everything for one run of the game. The static facades (Time, Prefs,
// Scenes, Log, App, Device, Input) forward to Runtime::current().
class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static bool hasCurrent();
  // A current runtime nobody sees or hears (RuntimeOptions::unseen).
  static bool currentIsUnseen();

  // One frame: input, starts, fixed steps, update, main-thread tasks, delayed
  // calls and sequences, late update, GUI pass, render hook, end of frame.
  void step();
  void stepFrames(int frames);
  // Steps until this much unscaled time has passed.
  void stepSeconds(double seconds);

  TimeState& time() { return time_; }
  // See Time::now().
  std::chrono::system_clock::time_point wallNow() const;
  Scheduler& scheduler() { return scheduler_; }
  Lifecycle& lifecycle() { return lifecycle_; }
  SceneManager& scenes() { return *scenes_; }
  PrefStore& prefs() { return *prefs_; }
  LogChannel& log() { return log_; }
  InputState& input() { return input_; }
  AppState& app() { return app_; }
  TaskQueue& tasks() { return tasks_; }
  const RuntimeOptions& options() const { return options_; }

  template <class T, class... Args>
  T& addSystem(Args&&... args) {
    static_assert(std::is_base_of_v<RuntimeSystem, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    systems_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* system() const {
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }

  void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

  // App lifecycle events from the front end, delivered between frames. Losing
  // focus or going to the background saves the store.
  void setFocus(bool focused);
  void setPaused(bool paused);
  // Another screen covers the game (a full-screen ad), as a phone stops an
  // activity under another: after the current frame the game loses focus and
  // its frames stop (no updates, physics, sequences, delayed calls or
  // main-thread tasks; game time and the frame count stand still) while the
  // run's clock, the covered step of the systems and the render hook go on.
  // Uncovering gives the focus back and the frames resume.
  void setCovered(bool covered) { coverWanted_ = covered; }
  bool covered() const { return covered_; }

  // Quit requested by the game or a termination signal received.
  bool shouldStop() const;
  // Orderly exit: unloads the scenes with their callbacks and saves the store.
  void shutdown();

  // SIGINT, SIGTERM, SIGHUP and SIGQUIT only set a flag; the main loop sees
  // it via shouldStop() and saves on the way out. SIGXFSZ is ignored.
  static void installSignalHandlers();
  static bool signalReceived();
  static void clearSignal();

  // Runs a callback, logging (once, with the component's type and object) an
  // exception escaping it; the rest of the frame runs on.
  template <class F>
  void guard(Component& owner, const char* what, F&& call) noexcept {
    try {
      call();
    } catch (const std::exception& e) {
      reportException(owner, what, e.what());
    } catch (...) {
      reportException(owner, what, "unknown exception");
    }
  }
  void reportException(Component& owner, const std::string& what, const std::string& message);

  // Called by the scene manager when a new scene becomes active.
  void sceneLoaded() { time_.sceneLoadTime = time_.time; }

 private:
  // This frame's length on the run's clock.
  double nextFrameSeconds();
  void advanceClock();
  void runFixedSteps();
  void applyFocus(bool focused);
  void beginCover();
  // Ends a cover lifted since the last frame; true while still covered.
  bool stayCovered();
  void coveredStep();

  RuntimeOptions options_;
  Runtime* previous_ = nullptr;
  LogChannel log_;
  AppState app_;
  TimeState time_;
  InputState input_;
  TaskQueue tasks_;
  Scheduler scheduler_;
  Lifecycle lifecycle_;
  std::unique_ptr<PrefStore> prefs_;
  std::vector<std::unique_ptr<RuntimeSystem>> systems_;
  std::unique_ptr<SceneManager> scenes_;
  std::function<void()> renderHook_;
  double wallLast_ = 0.0;
  std::chrono::system_clock::time_point startedAt_ = std::chrono::system_clock::now();
  bool coverWanted_ = false;
  bool covered_ = false;
  bool focusWanted_ = true;  // the front end's focus, given back after a cover
  bool shutDown_ = false;
};

}  // namespace engine
