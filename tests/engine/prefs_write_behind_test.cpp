// Saves written behind on the store's own thread: every one handed on is
// told at once, the last state reaches the disk, and nothing is lost when
// the store closes or the runtime shuts down.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/runtime.h"
#include "engine/store/pref_store.h"
#include "engine/store/prefs.h"
#include "prefs_test_support.h"

namespace {

using prefs_test::CapturedStore;
using prefs_test::TempFolder;

TEST(PrefStoreWriteBehind, TheLastStateHandedOnIsOnDiskOnceTheStoreCloses) {
  TempFolder folder;
  constexpr int kSaves = 40;
  int told = 0;
  {
    CapturedStore s;
    ASSERT_TRUE(s.store.open(folder.path()));
    s.store.setWriteBehind(true);
    ASSERT_TRUE(s.store.writesBehind());
    s.store.setListener({.written = {}, .saved = [&told] { ++told; }});
    for (int n = 1; n <= kSaves; ++n) {
      s.store.setInt("Points", n);
      s.store.setString("Name", "driver-" + std::to_string(n));
      EXPECT_TRUE(s.store.save()) << "save " << n;
      EXPECT_FALSE(s.store.dirty()) << "handed on, no longer waiting for a save";
    }
    EXPECT_TRUE(s.store.save()) << "nothing new: nothing handed on";
    EXPECT_EQ(told, kSaves) << "each save handed on is told, at once";
    // Closed without waiting by hand: closing waits for the writer.
  }
  CapturedStore next;
  ASSERT_TRUE(next.store.open(folder.path()));
  EXPECT_TRUE(next.lines.empty()) << prefs_test::joined(next.lines);
  EXPECT_EQ(next.store.getInt("Points"), kSaves);
  EXPECT_EQ(next.store.getString("Name"), "driver-" + std::to_string(kSaves));
}

TEST(PrefStoreWriteBehind, TurnedOffItFinishesFirstAndSavesInPlaceAgain) {
  TempFolder folder;
  CapturedStore s;
  ASSERT_TRUE(s.store.open(folder.path()));
  s.store.setWriteBehind(true);
  s.store.setInt("Points", 3);
  ASSERT_TRUE(s.store.save());
  s.store.setWriteBehind(false);
  EXPECT_FALSE(s.store.writesBehind());
  EXPECT_TRUE(s.store.unsavedKeys().empty()) << "what was handed on is on disk";
  s.store.setInt("Points", 4);
  ASSERT_TRUE(s.store.save());
  const auto saved = prefs_test::readBytes(folder / "prefs.json");
  EXPECT_NE(saved.find("\"int\": 4"), std::string::npos) << saved;
}

TEST(PrefStoreWriteBehind, ARuntimeCollectsWritesEachFrameAndShutdownWaitsForTheLast) {
  TempFolder folder;
  engine::RuntimeOptions options;
  options.writeBehindSaves = true;
  engine::Runtime runtime(options);
  ASSERT_TRUE(runtime.prefs().writesBehind());
  ASSERT_TRUE(runtime.prefs().open(folder.path()));
  engine::Prefs::setInt("Mode1", 2);
  ASSERT_TRUE(engine::Prefs::save());
  // The frames go on while the disk works; one of them learns it is done.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!runtime.prefs().unsavedKeys().empty() && std::chrono::steady_clock::now() < giveUp) {
    runtime.step();
  }
  EXPECT_TRUE(runtime.prefs().unsavedKeys().empty()) << "no frame collected the finished write";

  engine::Prefs::setInt("Points", 9);
  ASSERT_TRUE(engine::Prefs::save());
  runtime.shutdown();
  EXPECT_TRUE(runtime.prefs().unsavedKeys().empty());
  CapturedStore next;
  runtime.prefs().close();
  ASSERT_TRUE(next.store.open(folder.path()));
  EXPECT_EQ(next.store.getInt("Points"), 9);
  EXPECT_EQ(next.store.getInt("Mode1"), 2);
}

}  // namespace
