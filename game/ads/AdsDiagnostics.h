#pragma once

#include <string>

namespace game {

// The shared diagnostics rule of the advertising and analytics components:
// a line reaches the log at information level only when the switch is on.
class AdsDiagnostics {
 public:
  // On when the ad facade exists and its DebugMode is set.
  static bool facadeDebugOn();
  // errorLog is accepted for the callers' sake and changes nothing.
  static void Print(bool on, const std::string& message, bool errorLog = false);
};

}  // namespace game
