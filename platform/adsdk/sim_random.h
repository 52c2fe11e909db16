#pragma once

#include <cstdint>

namespace adsdk {

// A small seeded generator (splitmix64) whose stream is the same on every
// machine and library, so a seed names one exact run.
class SimRandom {
 public:
  explicit SimRandom(std::uint64_t seed = 1) : state_(seed) {}
  void reseed(std::uint64_t seed) { state_ = seed; }

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  std::uint64_t state_;
};

}  // namespace adsdk
