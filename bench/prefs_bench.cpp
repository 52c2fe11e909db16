// Preference store costs: a crash-safe save of a realistic store next to the
// bare write + fsync of the same bytes, and the in-memory get/set calls.
//
// Set TUMBLO_BENCH_DIR to measure on a particular disk; by default a fresh
// folder under the system temp dir is used.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/pref_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 100;

class BenchFolder {
 public:
  BenchFolder() {
    const char* base = std::getenv("TUMBLO_BENCH_DIR");
    std::string pattern =
        ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "tumblo-bench-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string keyName(int i) { return "key" + std::to_string(1000 + i).substr(1); }

// A store shaped like a player's: a third each of ints, floats and strings.
void fill(engine::PrefStore& store) {
  for (int i = 0; i < kKeys; ++i) {
    switch (i % 3) {
      case 0: store.setInt(keyName(i), i * 37); break;
      case 1: store.setFloat(keyName(i), static_cast<float>(i) / 7.0f); break;
      default: store.setString(keyName(i), "value number " + std::to_string(i)); break;
    }
  }
}

void plainWrite(const fs::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0) {
    std::abort();
  }
  ::close(fd);
}

bool saveChanged(engine::PrefStore& store, int32_t tick) {
  store.setInt(keyName(0), tick);  // keeps the store dirty so every save writes
  return store.save();
}

void BM_PrefsSave(benchmark::State& state) {
  BenchFolder folder;
  engine::PrefStore store;
  if (!store.open(folder.path())) return state.SkipWithError("cannot open the bench folder");
  fill(store);
  int32_t tick = 0;
  for (auto _ : state) {
    if (!saveChanged(store, ++tick)) return state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond);

void BM_PlainWriteFsync(benchmark::State& state) {
  BenchFolder folder;
  engine::PrefStore store;
  fill(store);
  const std::string bytes = engine::serializePrefs(store.values());
  for (auto _ : state) plainWrite(folder.path() / "plain.json", bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainWriteFsync)->Unit(benchmark::kMicrosecond);

// Both, alternating in one loop so they see the same disk state; the ratio
// counter is the figure to watch (goal: at most 1.5).
void BM_PrefsSaveVsPlainWrite(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  BenchFolder folder;
  engine::PrefStore store;
  if (!store.open(folder.path())) return state.SkipWithError("cannot open the bench folder");
  fill(store);
  Clock::duration saving{}, writing{};
  int32_t tick = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!saveChanged(store, ++tick)) return state.SkipWithError("save failed");
    const auto t1 = Clock::now();
    const std::string bytes = engine::serializePrefs(store.values());
    const auto t2 = Clock::now();
    plainWrite(folder.path() / "plain.json", bytes);
    const auto t3 = Clock::now();
    saving += t1 - t0;
    writing += t3 - t2;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = std::chrono::duration<double, std::micro>(saving).count() / n;
  state.counters["plain_us"] = std::chrono::duration<double, std::micro>(writing).count() / n;
  state.counters["ratio"] = static_cast<double>(saving.count()) / static_cast<double>(writing.count());
}
BENCHMARK(BM_PrefsSaveVsPlainWrite)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
  engine::PrefStore store;
  fill(store);
  const std::string key = keyName(42);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt(key));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetString(benchmark::State& state) {
  engine::PrefStore store;
  fill(store);
  const std::string key = keyName(44);
  for (auto _ : state) benchmark::DoNotOptimize(store.getString(key));
}
BENCHMARK(BM_PrefsGetString);

void BM_PrefsSetInt(benchmark::State& state) {
  engine::PrefStore store;
  fill(store);
  const std::string key = keyName(42);
  int32_t value = 0;
  for (auto _ : state) store.setInt(key, ++value);
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsSetString(benchmark::State& state) {
  engine::PrefStore store;
  fill(store);
  const std::string key = keyName(44);
  const std::string values[2] = {"Ana the driver", "Bea the driver"};
  int flip = 0;
  for (auto _ : state) store.setString(key, values[flip ^= 1]);
}
BENCHMARK(BM_PrefsSetString);

}  // namespace
