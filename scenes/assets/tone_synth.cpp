/*
 * Renders a list of notes into mono samples. The length is counted at once, but the samples come
 * later from a recipe that holds its own copy of the tune, so the caller's may be gone by then.
 */
#include "scenes/assets/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace scenes {

namespace {

// Phase counts cycles and only its fraction matters: 2.25 gives p = 0.25, where the square is 1,
// the triangle 0 and the sine 1. An unknown wave name gives a sine.
float waveAt(const std::string& wave, double phase, std::uint32_t& noise) {
  const double p = phase - std::floor(phase);
  if (wave == "square") return p < 0.5 ? 1.0f : -1.0f;
  if (wave == "triangle") return static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
  if (wave == "noise") {
    noise = noise * 1664525u + 1013904223u;  // fixed seed: the same clip every run
    // The top 24 bits over 2^23 give 0 to just under 2, shifted to -1 to just under 1.
    return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
}

}  // namespace

std::shared_ptr<engine::AudioClip> synthesize(const std::string& name, const ToneClip& tone,
                                              int sampleRate) {
  const double beat = 60.0 / tone.tempo;
  // Rounds down per note, and serves both the total and the rendering, so the two lengths agree.
  // One beat at tempo 120 and rate 22050 is 11025 samples.
  const auto countOf = [beat, sampleRate](const auto& note) {
    return static_cast<std::size_t>(note.beats * beat * sampleRate);
  };
  std::size_t total = 0;
  for (const auto& note : tone.notes) total += countOf(note);
  // Rendered when a mixer first plays it.
  return engine::AudioClip::fromRecipe(name, total, sampleRate, 1, [tone, beat, sampleRate, countOf, total] {
    // A few milliseconds of fade at each note's ends keep it from clicking.
    const double fade = 0.005;
    std::vector<float> samples;
    samples.reserve(total);
    std::uint32_t noise = 12345u;
    for (const auto& note : tone.notes) {
      const double seconds = note.beats * beat;
      const std::size_t count = countOf(note);
      for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        if (note.frequency <= 0.0) {
          samples.push_back(0.0f);
          continue;
        }
        // The smallest of the three wins: 2.5 ms into a longer note the level is 0.5, and from 5
        // ms it is full until the last 5 ms.
        const double envelope = std::min({1.0, t / fade, (seconds - t) / fade});
        samples.push_back(static_cast<float>(tone.volume * envelope) *
                          waveAt(tone.wave, note.frequency * t, noise));
      }
    }
    return samples;
  });
}

}  // namespace scenes
