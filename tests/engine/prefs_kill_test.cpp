// A game killed at any moment of a save leaves exactly one complete saved
// state behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/store/pref_store.h"
#include "prefs_test_support.h"

namespace {

using engine::PrefStore;
using prefs_test::CapturedStore;
namespace fs = std::filesystem;

std::string stringFor(int32_t n) { return "state-" + std::to_string(n) + std::string(n % 200, '#'); }

// Every save writes one counter value into all of these, so any mix of two
// saves shows up as a mismatch.
void writeState(PrefStore& store, int32_t n) {
  store.setInt("a", n);
  store.setInt("b", n);
  store.setFloat("c", static_cast<float>(n) + 0.25f);
  store.setString("s", stringFor(n));
}

// The counter of a complete state, or a description of what is wrong.
std::variant<int32_t, std::string> stateOf(const engine::PrefValues& values) {
  if (values.empty()) return 0;
  auto get = [&values](const char* key) -> const engine::PrefValue* {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  };
  const auto* a = get("a");
  if (values.size() != 4 || !a || !std::holds_alternative<int32_t>(*a)) return "no counter";
  const int32_t n = std::get<int32_t>(*a);
  const bool complete = get("b") && *get("b") == engine::PrefValue(n) && get("c") &&
                        *get("c") == engine::PrefValue(static_cast<float>(n) + 0.25f) &&
                        get("s") && *get("s") == engine::PrefValue(stringFor(n));
  if (complete) return n;
  return "mixed state near " + std::to_string(n);
}

[[noreturn]] void saveForever(const fs::path& folder, bool behind) {
  PrefStore store([](std::string_view) {});
  if (!store.open(folder)) ::_exit(2);
  store.setWriteBehind(behind);
  for (int32_t n = store.getInt("a") + 1;; ++n) {
    writeState(store, n);
    if (!store.save()) ::_exit(3);
  }
}

// Written in place, or behind on the writer's thread while the game goes on.
class PrefStoreKill : public ::testing::TestWithParam<bool> {};

TEST_P(PrefStoreKill, EveryLoadAfterSigkillYieldsOneCompleteState) {
  constexpr int kKills = 300;
  constexpr int kEnoughKills = 100;
  constexpr int kEnoughSaves = 10;
  // A loaded machine gets fewer kills and finished saves into the budget; it
  // goes on past it until both mean something, up to a hard stop.
  constexpr auto kBudget = std::chrono::seconds(6);
  constexpr auto kHardStop = std::chrono::seconds(60);
  prefs_test::TempFolder folder;
  std::mt19937 random(12345);
  // Written behind, the child's first write starts only once its writer
  // thread runs and each takes its two flushes while the game goes on: kills
  // spread wider, so that many land after some writes have finished.
  std::uniform_int_distribution<int> delayUs(0, GetParam() ? 16000 : 4000);
  const auto start = std::chrono::steady_clock::now();
  int32_t last = 0;
  int kills = 0;
  const auto going = [&] {
    const auto spent = std::chrono::steady_clock::now() - start;
    return kills < kKills && (spent < kBudget || ((kills < kEnoughKills || last <= kEnoughSaves) && spent < kHardStop));
  };
  for (; going(); ++kills) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveForever(folder.path(), GetParam());
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself, status " << status;

    CapturedStore reader;
    ASSERT_TRUE(reader.store.open(folder.path()));
    ASSERT_TRUE(reader.lines.empty()) << "after kill " << kills << ": "
                                      << prefs_test::joined(reader.lines);
    const auto state = stateOf(reader.store.values());
    ASSERT_TRUE(std::holds_alternative<int32_t>(state)) << std::get<std::string>(state);
    ASSERT_GE(std::get<int32_t>(state), last) << "a later load went back in time";
    last = std::get<int32_t>(state);

    // The backup, when there is one, is a complete earlier state too.
    if (fs::exists(folder / "prefs.json.bak")) {
      std::string error;
      auto backup = engine::parsePrefs(prefs_test::readBytes(folder / "prefs.json.bak"), error);
      ASSERT_TRUE(backup) << error;
      const auto backupState = stateOf(*backup);
      ASSERT_TRUE(std::holds_alternative<int32_t>(backupState));
      ASSERT_LE(std::get<int32_t>(backupState), last);
    }
  }
  EXPECT_GE(kills, kEnoughKills) << "too few kills in the time budget to mean much";
  EXPECT_GT(last, kEnoughSaves) << "the child hardly ever finished a save";
  // Opening after the last kill cleared whatever temp file it left.
  EXPECT_TRUE(prefs_test::namesStartingWith(folder.path(), "prefs.json.tmp").empty());
  EXPECT_TRUE(prefs_test::namesStartingWith(folder.path(), "prefs.json.bak.tmp").empty());
  RecordProperty("kills", kills);
  RecordProperty("last_state", last);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefStoreKill, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Behind" : "InPlace"; });

}  // namespace
