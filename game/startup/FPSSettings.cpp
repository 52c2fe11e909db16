#include "game/startup/FPSSettings.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_reset.h"

namespace game {

engine::Ref<FPSSettings> FPSSettings::instance;

namespace {
engine::ProcessResetEntry reset([] { FPSSettings::instance.reset(); });
// Devices with more memory than this run at their screen's refresh rate.
constexpr int kHighMemoryMb = 3000;
}  // namespace

void FPSSettings::awake() {
  if (instance && instance.get() != this) {
    // Takes effect at the end of the frame; the steps below still run once.
    engine::destroy(gameObject());
  } else {
    instance = this;
  }
  engine::dontDestroyOnLoad(gameObject());
  ApplySettings();
}

void FPSSettings::ApplySettings() {
  DeviceRam = static_cast<float>(engine::Device::systemMemorySize());
  engine::App::setTargetFrameRate(DeviceRam > kHighMemoryMb ? engine::Device::refreshRate() : 60);
  engine::Device::setSleepTimeout(engine::Device::kNeverSleep);
  if (engine::App::isMobile()) engine::Device::setVSyncCount(0);
  DisableLogging();
}

void FPSSettings::DisableLogging() { engine::Log::setEnabled(false); }

}  // namespace game
