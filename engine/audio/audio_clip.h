#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: its name and length, and for a real mixer optionally its samples
// (interleaved floats). Clips are shared between sources.
struct AudioClip {
  std::string name;
  double length = 0.0;  // seconds
  int frequency = 44100;
  int channels = 1;
  std::vector<float> samples;

  // A clip known by name and length only (headless runs, tests).
  static std::shared_ptr<AudioClip> make(std::string name, double lengthSeconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = lengthSeconds;
    return clip;
  }
  // A clip from samples; its length follows from them.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples,
                                                int frequency, int channels) {
    auto clip = make(std::move(name), 0.0);
    clip->frequency = frequency > 0 ? frequency : 44100;
    clip->channels = channels > 0 ? channels : 1;
    clip->samples = std::move(samples);
    clip->length = static_cast<double>(clip->samples.size()) / clip->channels / clip->frequency;
    return clip;
  }
};

}  // namespace engine
