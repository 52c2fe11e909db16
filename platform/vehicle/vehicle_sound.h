#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/behaviour.h"
#include "engine/ref.h"

namespace vehicle {

class VehicleController;

// The clips of a truck's running sound.
struct TruckSoundClips {
  // Engine loops recorded at rising revolutions (engineRpm, same order):
  // the engine plays the two around its revolutions, cross-faded, so the
  // pitch follows the revolutions.
  std::vector<std::shared_ptr<engine::AudioClip>> engine;
  std::vector<float> engineRpm;
  std::shared_ptr<engine::AudioClip> gearChange;  // the box's air shift
  std::shared_ptr<engine::AudioClip> airBrake;    // the hiss as the brake lets go
  std::shared_ptr<engine::AudioClip> tyreSqueal;  // a loop
};

// Sounds of the controller on the same object: the engine by revolutions
// and load, gear changes, the air brake releasing and the tyres squealing
// when they slide. Sources are made on children at start.
class VehicleSound : public engine::Behaviour {
 public:
  TruckSoundClips clips;
  float volume = 0.7f;

  void start() override;
  void update() override;
  void onDisable() override;

  // What the engine layers play at now, for tests and the HUD.
  float engineVolume() const;
  float squealVolume() const;

 private:
  engine::AudioSource& source(const char* name, const std::shared_ptr<engine::AudioClip>& clip, bool loop);

  std::vector<engine::Ref<engine::AudioSource>> layers_;
  engine::Ref<engine::AudioSource> squeal_;
  engine::Ref<engine::AudioSource> effects_;
  bool wasShifting_ = false;
  float brakeHeld_ = 0.0f;
};

}  // namespace vehicle
