// How fast headless autoplay simulates the game: game seconds per wall
// second for level 0 from a fresh install, and the process's peak memory.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/autoplay.h"
#include "app/runner.h"

namespace {

void BM_AutoplayLevelZero(benchmark::State& state) {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  for (auto _ : state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumblo-bench-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(pattern.data());
    app::RunOptions options;
    options.headless = true;
    options.quiet = true;
    options.dataDir = dir.string();
    const auto begun = std::chrono::steady_clock::now();
    {
      app::Runner runner(options);
      int code = 0;
      if (!runner.launch(code)) state.SkipWithError("the game did not launch");
      if (app::Autoplay(runner, 1, 1).run() != app::kExitOk) state.SkipWithError("level 0 failed");
      gameSeconds += runner.gameTime();
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    std::filesystem::remove_all(dir);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayLevelZero)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
