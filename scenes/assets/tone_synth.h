#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "scenes/content/content.h"

namespace scenes {

// Renders a note list to a mono clip, so the game ships no sound files.
std::shared_ptr<engine::AudioClip> synthesize(const std::string& name, const ToneClip& tone,
                                              int sampleRate);

}  // namespace scenes
