// How fast headless autoplay simulates the game: game seconds per wall
// second from a fresh install, through level 0 alone and through the eight
// levels `tumblo --headless --autoplay` plays, and the peak memory of the
// process that plays them.
//
// Every run is a child process (tumblo_autoplay_child), so its peak
// resident size is its own, read from wait4() when it ends; the benchmark's
// own allocations never count. Each iteration runs the game twice, once
// with the wheel-ray shortcut and once with wheel rays cast through
// Bullet's world ray test as before (the baseline), alternating which goes
// first, so both meet the same machine. Pin the benchmark to one core
// (taskset -c 0); the children inherit it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ChildRun {
  bool ok = false;
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;     // the run inside the child
  double cpuSeconds = 0.0;      // the same run's processor time
  double processSeconds = 0.0;  // spawn to exit: loading and tearing down the process too
  double peakMB = 0.0;
};

ChildRun runChild(bool bulletRays, int levels) {
  ChildRun r;
  std::string pattern = (std::filesystem::temp_directory_path() / "tumblo-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return r;
  const std::filesystem::path dir = pattern;
  int out[2];
  if (::pipe(out) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = TUMBLO_AUTOPLAY_CHILD, data = dir.string(), mode = bulletRays ? "bullet-rays" : "shortcut";
  std::string count = std::to_string(levels);
  char* argv[] = {program.data(), data.data(), mode.data(), count.data(), nullptr};
  const auto begun = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (spawned == 0) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      r.processSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
      r.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
      r.ok = std::sscanf(text.c_str(), "%lf %lf %lf", &r.gameSeconds, &r.wallSeconds, &r.cpuSeconds) == 3;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return r;
}

void autoplay(benchmark::State& state, int levels) {
  double game = 0.0, wall = 0.0, cpu = 0.0, process = 0.0, peak = 0.0;
  double baseGame = 0.0, baseWall = 0.0, baseCpu = 0.0, basePeak = 0.0;
  bool shortcutFirst = true;
  for (auto _ : state) {
    ChildRun shortcut, bullet;
    if (shortcutFirst) {
      shortcut = runChild(false, levels);
      bullet = runChild(true, levels);
    } else {
      bullet = runChild(true, levels);
      shortcut = runChild(false, levels);
    }
    shortcutFirst = !shortcutFirst;
    if (!shortcut.ok || !bullet.ok) {
      state.SkipWithError("an autoplay run failed");
      break;
    }
    state.SetIterationTime(shortcut.wallSeconds);
    game += shortcut.gameSeconds;
    wall += shortcut.wallSeconds;
    cpu += shortcut.cpuSeconds;
    process += shortcut.processSeconds;
    peak = std::max(peak, shortcut.peakMB);
    baseGame += bullet.gameSeconds;
    baseWall += bullet.wallSeconds;
    baseCpu += bullet.cpuSeconds;
    basePeak = std::max(basePeak, bullet.peakMB);
  }
  if (wall <= 0.0 || baseWall <= 0.0) return;
  state.counters["x_real_time"] = game / wall;
  // Game seconds per second of processor time: what the run costs whatever
  // else shares the core.
  state.counters["x_cpu_time"] = game / cpu;
  state.counters["x_real_time_process"] = game / process;
  state.counters["peak_MB"] = peak;
  state.counters["bullet_rays_x_real_time"] = baseGame / baseWall;
  state.counters["bullet_rays_x_cpu_time"] = baseGame / baseCpu;
  state.counters["bullet_rays_peak_MB"] = basePeak;
  // Time per game second, shortcut over baseline: below 1 is faster.
  state.counters["ratio"] = (wall / game) / (baseWall / baseGame);
}
void BM_AutoplayLevelZero(benchmark::State& state) { autoplay(state, 1); }
void BM_AutoplayEightLevels(benchmark::State& state) { autoplay(state, 8); }
BENCHMARK(BM_AutoplayLevelZero)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_AutoplayEightLevels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
