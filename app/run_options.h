#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/shipped_names.h"
#include "engine/app.h"

namespace app {

// What the command line asked for.
struct RunOptions {
  bool headless = false;
  bool autoplay = false;
  int levels = 8;
  std::string script;
  std::optional<std::string> dataDir;
  std::uint64_t seed = 1;
  engine::Platform platform = engine::Platform::Android;
  int ramMb = 4096;
  std::string adsProfile;
  double maxGameSeconds = 0.0;  // 0: no bound
  bool realtime = false;
  // The host calls one frame per display refresh (the browser), so a
  // real-time run does not sleep off the rest of the frame itself.
  bool pacedByHost = false;
  // The fixed clock, but frames paced to the wall clock at 60 a second: a
  // window whose inputs are recorded or replayed plays at a player's speed
  // and still repeats exactly.
  bool paced = false;
  // The platform's dialogs wait for the player's answer (a window), rather
  // than the simulated user's.
  bool playerAnswersDialogs = false;
  bool trace = false;
  bool keepLog = false;
  bool quiet = false;
  std::string content;  // the designer data file; empty: the shipped one
  std::string summaryFile;  // where the run's summary goes as JSON; empty: nowhere
  std::string recordFile;   // where every input the run receives is written
  std::string replayFile;   // inputs to play back instead of a script or autoplay
  std::string traceFile;    // the trace to this file instead of stdout
  // The shipped content's scene names, when the program carries them.
  const ShippedSceneNames* shippedNames = nullptr;
};

// Exit codes of the tumblo program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadInput = 2;

}  // namespace app
