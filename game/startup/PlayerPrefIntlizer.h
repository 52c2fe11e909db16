#pragma once

#include <string>

#include "engine/behaviour.h"

namespace game {

// First-run initialiser of the progress store; also holds the shared keys.
class PlayerPrefIntlizer : public engine::Behaviour {
 public:
  static const std::string Mode1;
  static const std::string Mode2;
  static const std::string Points;
  // Suffix of the per-vehicle ownership keys: vehicle object name + "IsUnlock".
  static const std::string IsUnlockVehicle;

  void start() override;
};

}  // namespace game
