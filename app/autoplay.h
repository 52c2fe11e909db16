#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/runner.h"

namespace app {

// Plays the game as a new player would: profile, garage, the newest open
// Mode 1 level, the whole route with the autopilot, Next, and on; then
// prints what happened.
class Autoplay {
 public:
  Autoplay(Runner& runner, std::uint64_t seed, int levels);
  int run();

  struct LevelResult {
    int level = 0;
    bool completed = false;
    double seconds = 0.0;
    double limit = 0.0;  // the level's time limit
    int pointsEarned = 0;
    int attempts = 0;
  };
  const std::vector<LevelResult>& results() const { return results_; }
  // Why the run stopped early; empty when it played all it was asked to.
  const std::string& failure() const { return failure_; }

 private:
  bool settleIn(const char* scene);
  bool waitFor(const std::function<bool()>& done, double seconds);
  bool profile();
  bool garage();
  bool chooseLevel();
  bool playLevel();
  void maybePauseAndResume();
  void summary() const;
  bool fail(const std::string& what);
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  Runner& runner_;
  Actions act_;
  std::mt19937_64 rng_;
  int levels_;
  std::vector<LevelResult> results_;
  std::vector<std::string> purchases_;
  std::string failure_;
};

}  // namespace app
