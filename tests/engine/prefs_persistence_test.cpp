// Saving and reopening: exact round trips, file layout, the backup, skipped
// writes and failed saves.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/store/pref_store.h"
#include "prefs_test_support.h"

namespace {

using engine::PrefStore;
using prefs_test::CapturedStore;
using prefs_test::TempFolder;
namespace fs = std::filesystem;

// Saves what `fill` sets with a store of its own, closed afterwards.
template <class Fill>
void saveWith(const TempFolder& folder, Fill fill) {
  // The writer gives up the folder when it goes out of scope, so the test can open it next. A
  // failed ASSERT leaves only this helper; the calling test runs on.
  PrefStore writer;
  ASSERT_TRUE(writer.open(folder.path()));
  fill(writer);
  ASSERT_TRUE(writer.save());
}

TEST(PrefStorePersistence, FloatsRoundTripBitExactly) {
  // Values that a decimal or a careless comparison could lose: both zeros, the smallest denormals,
  // the float next above 1, and infinities and NaNs, for which JSON has no number form. 16777217
  // needs 25 bits and a float has 24, so the literal is already 16777216 before it is stored.
  const float cases[] = {0.1f,
                         -0.0f,
                         0.0f,
                         1.0f / 3.0f,
                         FLT_MAX,
                         -FLT_MAX,
                         FLT_MIN,
                         std::numeric_limits<float>::denorm_min(),
                         -std::numeric_limits<float>::denorm_min() * 77,
                         std::nextafter(1.0f, 2.0f),
                         16777217.0f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(),
                         std::bit_cast<float>(0x7fa01234u)};  // NaN with a payload
  TempFolder folder;
  saveWith(folder, [&](PrefStore& s) {
    for (size_t i = 0; i < std::size(cases); ++i) s.setFloat("f" + std::to_string(i), cases[i]);
  });
  CapturedStore reader;
  ASSERT_TRUE(reader.store.open(folder.path()));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Bits are compared because 0.0f == -0.0f is true and NaN equals nothing, not even itself. The
    // default 7.0f is none of the cases, so a missing key cannot pass.
    EXPECT_EQ(std::bit_cast<uint32_t>(reader.store.getFloat("f" + std::to_string(i), 7.0f)),
              std::bit_cast<uint32_t>(cases[i]));
  }
  EXPECT_TRUE(reader.lines.empty()) << prefs_test::joined(reader.lines);
}

TEST(PrefStorePersistence, IntsAndStringsRoundTripUnchanged) {
  const int32_t ints[] = {0, 1, -1, INT32_MAX, INT32_MIN};
  // The string with a zero byte passes its length, 3 + 1 + 6 = 10, since a plain literal would
  // stop after "nul".
  const std::string strings[] = {
      "",
      "Ana \"the Driver\" O'Neil",
      "line one\nline two\r\n\ttabbed",
      "back\\slash and /slash",
      "truck \xF0\x9F\x9A\x9A and \xE2\x9C\x93",  // emoji and a check mark
      std::string("nul\0inside", 10),
      "\x01\x1F\x7F control bytes",
  };
  TempFolder folder;
  saveWith(folder, [&](PrefStore& s) {
    for (size_t i = 0; i < std::size(ints); ++i) s.setInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) {
      s.setString("s" + std::to_string(i), strings[i]);
    }
    s.setInt("\xC3\xA9l\xC3\xA8ve \"key\"\n", 5);  // odd key
  });
  CapturedStore reader;
  ASSERT_TRUE(reader.store.open(folder.path()));
  for (size_t i = 0; i < std::size(ints); ++i) {
    EXPECT_EQ(reader.store.getInt("i" + std::to_string(i), 99), ints[i]) << i;
  }
  for (size_t i = 0; i < std::size(strings); ++i) {
    // With "?" as the default, the empty string in the first case is told apart from a key that
    // was lost.
    EXPECT_EQ(reader.store.getString("s" + std::to_string(i), "?"), strings[i]) << i;
  }
  EXPECT_EQ(reader.store.getInt("\xC3\xA9l\xC3\xA8ve \"key\"\n"), 5);
  // 5 ints, 7 strings and the odd key make 13, so no key was split, merged or added on the way.
  EXPECT_EQ(reader.store.values().size(), std::size(ints) + std::size(strings) + 1);
}

TEST(PrefStorePersistence, FileIsVersionedJsonKeepingEachType) {
  TempFolder folder;
  saveWith(folder, [](PrefStore& s) {
    s.setInt("Points", 5);
    s.setFloat("Volume", 0.5f);
    s.setString("Name", "Ana");
  });
  // Read with the JSON library instead of the store's own loader, so a layout change made in both
  // writer and loader still fails here. 0.5 is exact in float and double, which lets it be
  // compared directly.
  const auto doc = nlohmann::json::parse(prefs_test::readBytes(folder / "prefs.json"));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["values"]["Points"], nlohmann::json({{"int", 5}}));
  EXPECT_EQ(doc["values"]["Volume"], nlohmann::json({{"float", 0.5}}));
  EXPECT_EQ(doc["values"]["Name"], nlohmann::json({{"string", "Ana"}}));
}

TEST(PrefStorePersistence, FolderIsPrivateAndFilesOwnerOnly) {
  TempFolder parent;
  // None of a, b and tumblo exists yet, so open() has to create the whole chain, and a parent's
  // mode is checked as well as the folder's.
  const fs::path folder = parent / "a/b/tumblo";
  const mode_t oldMask = ::umask(0);  // even a permissive umask must not widen them
  {
    // These are EXPECTs because an ASSERT would return at once and leave the umask at 0 for the
    // tests that follow in this process.
    PrefStore store;
    EXPECT_TRUE(store.open(folder));
    store.setInt("Points", 1);
    EXPECT_TRUE(store.save());
    // The second save is what creates prefs.json.bak; after one save there is no earlier state to
    // keep.
    store.setInt("Points", 2);
    EXPECT_TRUE(store.save());
  }
  ::umask(oldMask);
  auto mode = [](const fs::path& p) {
    struct stat info {};
    ::stat(p.c_str(), &info);
    // Masks off the file type and keeps the permission bits together with setuid, setgid and
    // sticky, so a stray special bit fails the comparison too.
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode(folder), 0700u);
  EXPECT_EQ(mode(parent / "a"), 0700u);
  for (const char* name : {"prefs.json", "prefs.json.bak", "prefs.lock"}) {
    EXPECT_EQ(mode(folder / name), 0600u) << name;
  }
}

TEST(PrefStorePersistence, WritesReachDiskOnlyOnSave) {
  TempFolder folder;
  PrefStore store;
  ASSERT_TRUE(store.open(folder.path()));
  store.setInt("Points", 10);
  EXPECT_FALSE(fs::exists(folder / "prefs.json"));
  ASSERT_TRUE(store.save());
  // This 20 is never saved, so the reader must find the 10 from the save before it.
  store.setInt("Points", 20);
  store.close();  // closing does not save either
  PrefStore reader;
  ASSERT_TRUE(reader.open(folder.path()));
  EXPECT_EQ(reader.getInt("Points"), 10);
}

TEST(PrefStorePersistence, CleanSaveLeavesTheFileUntouched) {
  TempFolder folder;
  PrefStore store;
  ASSERT_TRUE(store.open(folder.path()));
  store.setInt("Points", 1);
  ASSERT_TRUE(store.save());
  auto inode = [&] {
    struct stat info {};
    ::stat((folder / "prefs.json").c_str(), &info);
    return info.st_ino;
  };
  const auto first = inode();
  // Writing an equal value does not make the store dirty, so the save after it succeeds without
  // touching the disk.
  store.setInt("Points", 1);  // same value
  ASSERT_TRUE(store.save());
  EXPECT_EQ(inode(), first);  // every real save puts a new file in place
  // The first save had nothing to back up, and a backup here would mean that the skipped save had
  // done part of its work.
  EXPECT_FALSE(fs::exists(folder / "prefs.json.bak"));
  store.setInt("Points", 2);
  ASSERT_TRUE(store.save());
  EXPECT_NE(inode(), first);
}

TEST(PrefStorePersistence, BackupHoldsThePreviousSave) {
  TempFolder folder;
  PrefStore store;
  ASSERT_TRUE(store.open(folder.path()));
  // Saving 1 leaves no backup, saving 2 keeps 1 as the backup, and saving 3 replaces that with 2.
  // The file then holds 3 and the backup 2.
  for (int points : {1, 2, 3}) {
    store.setInt("Points", points);
    ASSERT_TRUE(store.save());
  }
  store.close();
  std::string error;
  auto backup = engine::parsePrefs(prefs_test::readBytes(folder / "prefs.json.bak"), error);
  ASSERT_TRUE(backup) << error;
  EXPECT_EQ(std::get<int32_t>(backup->at("Points")), 2);
  // The whole list is compared, so a leftover temp file fails the test. The lock file stays in the
  // folder after close(); its presence alone does not mean that the folder is in use.
  EXPECT_EQ(prefs_test::namesStartingWith(folder.path(), "prefs"),
            (std::vector<std::string>{"prefs.json", "prefs.json.bak", "prefs.lock"}));
}

// A save that the system refuses. Both faults hold for root too: the file
// size limit is enforced for every user, and the read-only folder is written
// by a child that runs as an unprivileged user.
enum class Fault { DiskFull, ReadOnlyFolder };

// Runs a failing save in a store that already saved Points=1. Returns the
// store's lines then its in-memory Points after the failure.
std::optional<std::vector<std::string>> failingSave(const TempFolder& folder, Fault fault) {
  // The store is opened before the fault is set up, so the refusal is met by save() and not by
  // open().
  auto attempt = [&folder](bool readOnly) {
    CapturedStore s;
    if (!s.store.open(folder.path())) return std::vector<std::string>{"open failed"};
    s.store.setInt("Points", 2);
    // 4096 characters cannot fit under the 1024-byte limit set below, so the write is sure to hit
    // it.
    s.store.setString("Name", std::string(4096, 'x'));
    bool saved = true;
    if (readOnly) {
      ::chmod(folder.path().c_str(), 0500);
      saved = s.store.save();
    } else {
      // Writes past the limit fail with EFBIG, the way a full disk fails
      // them with ENOSPC; SIGXFSZ would kill the process instead.
      rlimit old{};
      ::getrlimit(RLIMIT_FSIZE, &old);
      // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
      // process could not raise that again afterwards.
      rlimit small = old;
      small.rlim_cur = 1024;
      // The signal is ignored before the limit drops and its handler comes back after the limit is
      // lifted, so the limit never applies while the signal could kill the process.
      auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
      ::setrlimit(RLIMIT_FSIZE, &small);
      saved = s.store.save();
      ::setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, oldHandler);
    }
    auto out = s.lines;
    out.push_back(saved ? "saved" : "failed");
    out.push_back(std::to_string(s.store.getInt("Points")) + (s.store.dirty() ? " dirty" : ""));
    return out;
  };
  if (fault == Fault::DiskFull) return attempt(false);
  return prefs_test::runUnprivileged(folder.path(), [&] { return attempt(true); });
}

TEST(PrefStorePersistence, FailedSaveKeepsTheFileAndTheValues) {
  for (Fault fault : {Fault::DiskFull, Fault::ReadOnlyFolder}) {
    SCOPED_TRACE(fault == Fault::DiskFull ? "disk full" : "read-only folder");
    TempFolder folder;
    saveWith(folder, [](PrefStore& s) { s.setInt("Points", 1); });
    const std::string before = prefs_test::readBytes(folder / "prefs.json");

    auto outcome = failingSave(folder, fault);
    ASSERT_TRUE(outcome) << "could not run the save as an unprivileged user";
    // The one report line, the result of save(), and the value left in memory, in that order.
    ASSERT_EQ(outcome->size(), 3u) << prefs_test::joined(*outcome);
    const std::string& line = (*outcome)[0];
    EXPECT_NE(line.find("cannot save " + (folder / "prefs.json").string()), std::string::npos)
        << line;
    // "File too large" is the system's text for EFBIG, the error that the size limit produces.
    EXPECT_NE(line.find(fault == Fault::DiskFull ? "File too large" : "Permission denied"),
              std::string::npos)
        << line;
    EXPECT_EQ((*outcome)[1], "failed");
    EXPECT_EQ((*outcome)[2], "2 dirty");  // in memory, still waiting for a save
    // The same bytes as before: the failed save neither cut the file short nor put a partial one
    // in its place.
    EXPECT_EQ(prefs_test::readBytes(folder / "prefs.json"), before);
    EXPECT_EQ(prefs_test::namesStartingWith(folder.path(), "prefs.json.tmp"),
              std::vector<std::string>{});
  }
}

}  // namespace
