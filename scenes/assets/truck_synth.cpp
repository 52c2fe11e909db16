#include "scenes/assets/truck_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace scenes {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Six cylinders, four strokes: three firings per revolution.
constexpr double kFiringsPerRev = 3.0;
constexpr float kEngineRpm[] = {600.0f, 850.0f, 1150.0f, 1500.0f, 1900.0f, 2300.0f};

// A fixed-seed noise source: the same clip every run.
struct Noise {
  std::uint32_t state = 0x1234567u;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

std::size_t samplesIn(double seconds, int rate) { return static_cast<std::size_t>(seconds * rate); }

// A clip of `count` samples rendered when a mixer first plays it.
std::shared_ptr<engine::AudioClip> clip(const std::string& name, std::size_t count, int rate,
                                        std::function<std::vector<float>()> render) {
  return engine::AudioClip::fromRecipe(name, count, rate, 1, std::move(render));
}

// The shared noise source as it stands after `draws` draws: each clip is
// rendered on its own, yet sounds as if all were drawn in one go.
Noise noiseAfter(std::size_t draws) {
  Noise noise;
  for (std::size_t i = 0; i < draws; ++i) noise.next();
  return noise;
}

// A loop of whole firing cycles, so it repeats without a seam: harmonics of
// the firing pulse, a rock per revolution, and combustion roar on each pulse.
std::shared_ptr<engine::AudioClip> engineLoop(float rpm, int rate) {
  const double firing = rpm / 60.0 * kFiringsPerRev;
  const double cycles = std::max(1.0, std::round(firing * 0.6));
  const auto count = static_cast<std::size_t>(cycles / firing * rate);
  return clip("Engine_" + std::to_string(static_cast<int>(rpm)), count, rate, [count, cycles] {
    std::vector<float> s(count);
    Noise noise;
    float smooth = 0.0f;
    // Each harmonic's weight, worked out once rather than per sample.
    double weight[11];
    for (int k = 1; k <= 10; ++k) weight[k] = std::pow(k, 0.9);
    for (std::size_t i = 0; i < count; ++i) {
      // Phase in whole cycles over the loop, so the last sample meets the first.
      const double phase = cycles * static_cast<double>(i) / static_cast<double>(count);
      double v = 0.0;
      for (int k = 1; k <= 10; ++k) v += std::sin(kTwoPi * k * phase + 0.7 * k) / weight[k];
      const double pulse = std::pow(0.5 + 0.5 * std::cos(kTwoPi * phase), 4.0);
      const double rock = 1.0 + 0.15 * std::sin(kTwoPi * phase / kFiringsPerRev);
      smooth += 0.25f * (noise.next() - smooth);
      s[i] = static_cast<float>(0.17 * rock * (v * 0.6 + pulse * 0.8) + 0.25 * pulse * smooth);
    }
    return s;
  });
}

// A burst of air: noise through a one-pole filter under an envelope.
std::vector<float> hiss(double seconds, double attack, double decay, float bright, int rate, Noise& noise) {
  const auto count = static_cast<std::size_t>(seconds * rate);
  std::vector<float> s(count);
  float low = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const float n = noise.next();
    low += bright * (n - low);
    const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
    s[i] = static_cast<float>(0.5 * env * (n - low * (1.0f - bright)));
  }
  return s;
}

// A struck mass: a low thud with a short metallic ring.
void addThud(std::vector<float>& s, double at, double hz, double ringHz, float level, int rate) {
  const auto from = static_cast<std::size_t>(at * rate);
  for (std::size_t i = from; i < s.size(); ++i) {
    const double t = static_cast<double>(i - from) / rate;
    s[i] += static_cast<float>(level * (std::sin(kTwoPi * hz * t) * std::exp(-t / 0.06) +
                                        0.35 * std::sin(kTwoPi * ringHz * t) * std::exp(-t / 0.03)));
  }
}

}  // namespace

TruckAudio synthesizeTruckAudio(int rate) {
  TruckAudio out;
  for (float rpm : kEngineRpm) {
    out.truck.engine.push_back(engineLoop(rpm, rate));
    out.truck.engineRpm.push_back(rpm);
  }
  // The shift, the brake and the squeal draw on one noise source, in that order.
  const std::size_t shiftCount = samplesIn(0.35, rate), brakeCount = samplesIn(0.9, rate);
  out.truck.gearChange = clip("GearChange", shiftCount, rate, [rate] {
    Noise noise;
    std::vector<float> shift = hiss(0.35, 0.01, 0.08, 0.6f, rate, noise);
    addThud(shift, 0.0, 90.0, 520.0, 0.3f, rate);
    return shift;
  });
  out.truck.airBrake = clip("AirBrake", brakeCount, rate, [rate, shiftCount] {
    Noise noise = noiseAfter(shiftCount);
    return hiss(0.9, 0.015, 0.25, 0.9f, rate, noise);
  });
  // A squeal: a wavering high tone, whole vibrato periods so it loops.
  const double squealSeconds = 4.0 / 7.0;  // four periods of a 7 Hz waver
  const std::size_t squealCount = samplesIn(squealSeconds, rate);
  out.truck.tyreSqueal = clip("TyreSqueal", squealCount, rate, [rate, squealCount, drawn = shiftCount + brakeCount] {
    Noise noise = noiseAfter(drawn);
    std::vector<float> s(squealCount);
    double phase = 0.0;
    for (std::size_t i = 0; i < squealCount; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double hz = 1150.0 + 40.0 * std::sin(kTwoPi * 7.0 * t);
      phase += hz / rate;
      s[i] = static_cast<float>(0.25 * (std::sin(kTwoPi * phase) + 0.3 * std::sin(kTwoPi * 2.0 * phase)) +
                                0.05 * noise.next());
    }
    return s;
  });
  out.couplingClunk = clip("CouplingClunk", samplesIn(0.4, rate), rate, [rate] {
    std::vector<float> clunk(samplesIn(0.4, rate), 0.0f);
    addThud(clunk, 0.0, 60.0, 420.0, 0.7f, rate);
    addThud(clunk, 0.09, 75.0, 610.0, 0.4f, rate);
    return clunk;
  });
  return out;
}

}  // namespace scenes
