#pragma once

#include "engine/behaviour.h"
#include "engine/ref.h"

namespace game {

// Frame-rate and power settings, applied when created; the first instance
// is kept across loads and later copies remove themselves.
class FPSSettings : public engine::Behaviour {
 public:
  static engine::Ref<FPSSettings> instance;

  // System memory in MB, as read at start-up.
  float DeviceRam = 0.0f;

  void awake() override;
  // Switches the platform log off for the rest of the process.
  void DisableLogging();

 private:
  void ApplySettings();
};

}  // namespace game
