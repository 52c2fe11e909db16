// Saves that fail: said once per run of failures with the reason, retried
// at every later save, and what is not on disk is known.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <nlohmann/json.hpp>

#include "engine/store/pref_store.h"
#include "prefs_test_support.h"

namespace {

using prefs_test::CapturedStore;
using prefs_test::TempFolder;

// Every write past a size limit fails with EFBIG, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// Written in place, or behind on the writer's thread: the same outcomes.
class PrefStoreFailureBehind : public ::testing::TestWithParam<bool> {};

TEST_P(PrefStoreFailureBehind, FailuresAreSaidOnceRetriedAndTheRecoverySaid) {
  TempFolder folder;
  CapturedStore s;
  ASSERT_TRUE(s.store.open(folder.path()));
  s.store.setWriteBehind(GetParam());
  s.store.setInt("Mode1", 1);
  s.store.setInt("Points", 5);
  ASSERT_TRUE(prefs_test::flushed(s.store));
  EXPECT_TRUE(s.store.unsavedKeys().empty());

  s.store.setInt("Points", 7);
  s.store.setInt("RewardLvl1", 1);
  s.store.deleteKey("Mode1");
  {
    FileSizeLimit limit(0);
    for (int flush = 0; flush < 4; ++flush) EXPECT_FALSE(prefs_test::flushed(s.store)) << "flush " << flush;
  }
  ASSERT_EQ(s.lines.size(), 1u) << "once, not at every flush:\n" << prefs_test::joined(s.lines);
  EXPECT_NE(s.lines[0].find("File too large"), std::string::npos) << s.lines[0];
  EXPECT_TRUE(s.store.saveFailing());
  EXPECT_EQ(s.store.unsavedKeys(), (std::vector<std::string>{"Mode1", "Points", "RewardLvl1"}))
      << "changed, new and deleted keys";

  // The disk has room again: the next flush writes everything.
  ASSERT_TRUE(prefs_test::flushed(s.store));
  EXPECT_FALSE(s.store.saveFailing());
  EXPECT_TRUE(s.store.unsavedKeys().empty());
  ASSERT_EQ(s.lines.size(), 2u) << prefs_test::joined(s.lines);
  EXPECT_NE(s.lines[1].find(" again; nothing is lost"), std::string::npos) << s.lines[1];
  const auto saved = nlohmann::json::parse(prefs_test::readBytes(folder / "prefs.json"));
  EXPECT_EQ(saved["values"]["Points"]["int"], 7);
  EXPECT_FALSE(saved["values"].contains("Mode1"));

  // A new run of failures is said again.
  s.store.setInt("Points", 8);
  FileSizeLimit limit(0);
  EXPECT_FALSE(prefs_test::flushed(s.store));
  EXPECT_EQ(s.lines.size(), 3u) << prefs_test::joined(s.lines);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefStoreFailureBehind, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Behind" : "InPlace"; });

TEST(PrefStoreFailure, ValuesLoadedFromTheBackupCountAsOnDisk) {
  TempFolder folder;
  {
    CapturedStore s;
    ASSERT_TRUE(s.store.open(folder.path()));
    s.store.setInt("Points", 3);
    ASSERT_TRUE(s.store.save());
    s.store.setInt("Points", 4);
    ASSERT_TRUE(s.store.save());
  }
  prefs_test::writeBytes(folder / "prefs.json", "{broken");
  CapturedStore s;
  ASSERT_TRUE(s.store.open(folder.path()));
  EXPECT_EQ(s.store.getInt("Points"), 3);
  EXPECT_TRUE(s.store.unsavedKeys().empty()) << "a next launch reads the backup too";
}

}  // namespace
