#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The runtime's clocks for the current frame.
struct TimeState {
  double time = 0.0;             // game time, scaled
  double unscaledTime = 0.0;     // since start-up, unscaled
  double sceneLoadTime = 0.0;    // game time when the active scene loaded
  double deltaTime = 0.0;        // this frame, scaled
  double unscaledDeltaTime = 0.0;
  double timeScale = 1.0;
  double fixedDeltaTime = 0.02;
  double fixedAccumulator = 0.0;
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
};

// Static facade over the current runtime's clocks.
class Time {
 public:
  static double time();
  static float deltaTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static double unscaledTime();
  static float unscaledDeltaTime();
  static double realtimeSinceStartup();
  static double timeSinceLevelLoad();
  static float fixedDeltaTime();
  static std::uint64_t frameCount();
  // The date and time of day as the game reads it: the system clock where
  // the runtime follows the wall clock (the desktop), else the system time at
  // start-up moved on by the run's clock, so a headless run that waits four
  // hours meets a world four hours later.
  static std::chrono::system_clock::time_point now();
};

}  // namespace engine
