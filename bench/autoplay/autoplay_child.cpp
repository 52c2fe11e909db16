// One headless autoplay run, from a fresh install through LEVELS completed
// levels (1: level 0; 8: what `tumblo --headless --autoplay` plays), in a
// process of its own so the benchmark can read this process's peak memory.
// Prints "<game seconds> <wall seconds> <cpu seconds>" of the run (the
// runner built, launched, played and torn down).
//
//   tumblo_autoplay_child DATA_DIR [bullet-rays|shortcut] [LEVELS]
//
// "bullet-rays" casts wheel rays through Bullet's world ray test, as they
// were cast before the shortcut: the benchmark's baseline.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/autoplay.h"
#include "app/runner.h"
#include "engine/physics/physics_internal.h"

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR [bullet-rays|shortcut] [LEVELS]\n", argv[0]);
    return 2;
  }
  const int levels = argc > 3 ? std::atoi(argv[3]) : 1;
  if (levels < 1 || levels > 1000) {
    std::fprintf(stderr, "LEVELS must be 1 to 1000, not %s\n", argv[3]);
    return 2;
  }
  engine::physics_detail::setWheelRaysThroughBullet(argc > 2 && std::strcmp(argv[2], "bullet-rays") == 0);
  app::RunOptions options;
  options.headless = true;
  options.quiet = true;
  options.dataDir = argv[1];
  options.shippedNames = &app::kShippedSceneNames;  // as the shipped program launches
  const auto wallBegun = std::chrono::steady_clock::now();
  const double cpuBegun = cpuSeconds();
  double gameSeconds = 0.0;
  {
    app::Runner runner(options);
    int code = 0;
    if (!runner.launch(code)) {
      std::fprintf(stderr, "the game did not launch\n");
      return 1;
    }
    if (app::Autoplay(runner, 1, levels).run() != app::kExitOk) {
      std::fprintf(stderr, "the autoplay did not complete %d levels\n", levels);
      return 1;
    }
    gameSeconds = runner.gameTime();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegun).count();
  std::printf("%.6f %.6f %.6f\n", gameSeconds, wall, cpuSeconds() - cpuBegun);
  return 0;
}
