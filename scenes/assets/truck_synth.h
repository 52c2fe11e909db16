#pragma once

#include "platform/vehicle/vehicle_sound.h"

namespace scenes {

// The trucks' running sounds, synthesized at start-up like the game's other
// clips: a bank of diesel loops at rising revolutions, the air shift, the
// air brake's hiss, a tyre squeal and the trailer's coupling clunk.
struct TruckAudio {
  vehicle::TruckSoundClips truck;
  std::shared_ptr<engine::AudioClip> couplingClunk;
};

TruckAudio synthesizeTruckAudio(int sampleRate);

}  // namespace scenes
