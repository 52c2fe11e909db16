#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A sound: its name and length, and for a real mixer optionally its samples
// (interleaved floats). Clips are shared between sources.
struct AudioClip {
  std::string name;
  double length = 0.0;  // seconds
  int frequency = 44100;
  int channels = 1;

  // The samples, made on the first call when the clip was given a recipe:
  // a run that mixes nothing (headless, silent) never pays for them. Only a
  // mixer asks, on the main thread, as it starts a voice.
  const std::vector<float>& samples() const {
    if (render_) samples_ = std::exchange(render_, nullptr)();
    return samples_;
  }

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
    clip->length = lengthOf(samples.size(), clip->channels, clip->frequency);
    clip->samples_ = std::move(samples);
    return clip;
  }
  // A clip of `count` samples that `render` makes when first asked for; its
  // length is the one fromSamples gives the same samples.
  static std::shared_ptr<AudioClip> fromRecipe(std::string name, std::size_t count, int frequency, int channels,
                                               std::function<std::vector<float>()> render) {
    auto clip = fromSamples(std::move(name), {}, frequency, channels);
    clip->length = lengthOf(count, clip->channels, clip->frequency);
    clip->render_ = std::move(render);
    return clip;
  }

 private:
  static double lengthOf(std::size_t count, int channels, int frequency) {
    return static_cast<double>(count) / channels / frequency;
  }

  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> render_;
};

}  // namespace engine
