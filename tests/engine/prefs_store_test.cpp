// The store's in-memory contract: types, defaults, keys, dirty tracking.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/store/pref_store.h"
#include "engine/store/prefs.h"
#include "engine/runtime.h"
#include "prefs_test_support.h"

namespace {

using engine::PrefStore;
using prefs_test::CapturedStore;

enum class Type { Int, Float, String };

// 42, 2.5 and "text" differ from the defaults that readAll passes, so a value that was found never
// looks like one that was missed.
void setAs(PrefStore& store, Type type, const std::string& key) {
  switch (type) {
    case Type::Int: store.setInt(key, 42); break;
    case Type::Float: store.setFloat(key, 2.5f); break;
    case Type::String: store.setString(key, "text"); break;
  }
}

// Reads `key` as each type with a recognisable default.
struct Reads {
  // One field per type, used both for what was read and for what a case expects.
  int32_t i;
  float f;
  std::string s;
};
Reads readAll(const PrefStore& store, const std::string& key) {
  return {store.getInt(key, -7), store.getFloat(key, -7.5f), store.getString(key, "none")};
}

TEST(PrefStoreMemory, ReadOfAnotherTypeGivesTheDefault) {
  // No read converts: a stored int 42 read as a float gives -7.5, not 42.0, and read as a string
  // gives "none", not "42".
  const struct {
    Type stored;
    Reads expected;
  } cases[] = {
      {Type::Int, {42, -7.5f, "none"}},
      {Type::Float, {-7, 2.5f, "none"}},
      {Type::String, {-7, -7.5f, "text"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stored));
    PrefStore store;
    setAs(store, c.stored, "K");
    const Reads got = readAll(store, "K");
    EXPECT_EQ(got.i, c.expected.i);
    EXPECT_EQ(got.f, c.expected.f);
    EXPECT_EQ(got.s, c.expected.s);
    // The key exists whatever its type, so hasKey() being true does not promise that a given
    // getter will find a value.
    EXPECT_TRUE(store.hasKey("K"));
  }
}

TEST(PrefStoreMemory, MissingKeysReadAsTheTypeDefaults) {
  PrefStore store;
  EXPECT_FALSE(store.hasKey("Points"));
  EXPECT_EQ(store.getInt("Points"), 0);
  // The bits are compared because 0.0f == -0.0f holds, and an ordinary comparison would let the
  // wrong sign through.
  EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat("Volume")), 0u);  // +0.0, not -0.0
  EXPECT_EQ(store.getString("Name"), "");
  EXPECT_EQ(store.getInt("Points", 9), 9);
}

TEST(PrefStoreMemory, SettingAnotherTypeReplacesTheValue) {
  PrefStore store;
  store.setInt("K", 5);
  store.setString("K", "five");
  // A key holds one value of one type. The int is gone once the string is set, so the default
  // comes back.
  EXPECT_EQ(store.getInt("K", -1), -1);
  EXPECT_EQ(store.getString("K"), "five");
  store.setFloat("K", 5.0f);
  EXPECT_EQ(store.getString("K", "gone"), "gone");
  EXPECT_EQ(store.getFloat("K"), 5.0f);
  EXPECT_EQ(store.values().size(), 1u);
}

TEST(PrefStoreMemory, KeysAreCaseSensitiveAndExact) {
  PrefStore store;
  store.setInt("Points", 1);
  store.setInt("points", 2);
  // The trailing space makes this a third key; names are not trimmed.
  store.setInt("Points ", 3);
  EXPECT_EQ(store.getInt("Points"), 1);
  EXPECT_EQ(store.getInt("points"), 2);
  EXPECT_EQ(store.getInt("Points "), 3);
  EXPECT_FALSE(store.hasKey("POINTS"));
}

TEST(PrefStoreMemory, DeleteKeyAndDeleteAll) {
  PrefStore store;
  store.setInt("A", 1);
  store.setString("B", "b");
  store.deleteKey("A");
  EXPECT_FALSE(store.hasKey("A"));
  EXPECT_TRUE(store.hasKey("B"));
  store.deleteAll();
  EXPECT_FALSE(store.hasKey("B"));
  EXPECT_TRUE(store.values().empty());
}

TEST(PrefStoreMemory, OnlyRealChangesMakeTheStoreDirty) {
  // Rows that look like no change but are one: the int 1 set again as the float 1.0 changes the
  // type, and a new key J set to 0 reads like a missing one, yet hasKey() now answers differently.
  const struct {
    const char* what;
    std::function<void(PrefStore&)> change;
    bool dirty;
  } cases[] = {
      {"same int", [](PrefStore& s) { s.setInt("I", 1); }, false},
      {"same float", [](PrefStore& s) { s.setFloat("F", 0.5f); }, false},
      {"same string", [](PrefStore& s) { s.setString("S", "s"); }, false},
      {"missing key deleted", [](PrefStore& s) { s.deleteKey("nope"); }, false},
      {"new int", [](PrefStore& s) { s.setInt("I", 2); }, true},
      {"float sign", [](PrefStore& s) { s.setFloat("F", -0.5f); }, true},
      {"type change", [](PrefStore& s) { s.setFloat("I", 1.0f); }, true},
      {"new string", [](PrefStore& s) { s.setString("S", "t"); }, true},
      {"new key", [](PrefStore& s) { s.setInt("J", 0); }, true},
      {"key deleted", [](PrefStore& s) { s.deleteKey("S"); }, true},
      {"all deleted", [](PrefStore& s) { s.deleteAll(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own folder and store, so a change made by one row cannot mark the next one
    // dirty.
    prefs_test::TempFolder folder;
    PrefStore store;
    ASSERT_TRUE(store.open(folder.path()));
    store.setInt("I", 1);
    store.setFloat("F", 0.5f);
    store.setString("S", "s");
    ASSERT_TRUE(store.dirty());
    // Saving first brings the store to a clean state with I=1, F=0.5 and S="s". Whatever dirty()
    // says after the row's change is then due to that change alone.
    ASSERT_TRUE(store.save());
    ASSERT_FALSE(store.dirty());
    c.change(store);
    EXPECT_EQ(store.dirty(), c.dirty);
  }
}

TEST(PrefStoreMemory, StoreWithoutFolderSavesNothing) {
  prefs_test::TempFolder cwd;
  const auto before = std::filesystem::current_path();
  // Working from an empty folder exposes a stray write: with no folder set, a relative prefs.json
  // would land here and fail the is_empty check.
  std::filesystem::current_path(cwd.path());
  PrefStore store;
  store.setInt("Points", 3);
  // Having nowhere to write counts as success, so a caller cannot tell from the result that the
  // values were kept only in memory.
  EXPECT_TRUE(store.save());
  EXPECT_EQ(store.getInt("Points"), 3);
  EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
  EXPECT_TRUE(store.folder().empty());
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  std::filesystem::current_path(before);
}

TEST(PrefStoreMemory, IllFormedUtf8IsReplacedAndReportedOnce) {
  CapturedStore s;
  s.store.setString("Name", "Ana\xC3\x28!");
  // 0xC3 opens a two-byte sequence, but 0x28 is a plain "(" and cannot continue it. Only the 0xC3
  // becomes U+FFFD, written EF BF BD, and the "(" survives.
  EXPECT_EQ(s.store.getString("Name"), "Ana\xEF\xBF\xBD(!");
  ASSERT_EQ(s.lines.size(), 1u);
  EXPECT_NE(s.lines[0].find("\"Name\""), std::string::npos) << s.lines[0];
  EXPECT_NE(s.lines[0].find("not valid UTF-8"), std::string::npos) << s.lines[0];

  s.lines.clear();
  // Keys are repaired like values. 0xFF never occurs in UTF-8, so it becomes U+FFFD, and the entry
  // is then found under the repaired name.
  s.store.setInt("Bad\xFFKey", 3);
  EXPECT_EQ(s.store.getInt("Bad\xEF\xBF\xBDKey"), 3);
  ASSERT_EQ(s.lines.size(), 1u);
  // The report names the key, so it has to use the repaired form to stay valid text itself.
  EXPECT_EQ(s.lines[0].find('\xFF'), std::string::npos) << "raw byte leaked into the report";
}

TEST(PrefStoreMemory, FacadeForwardsToTheCurrentRuntime) {
  // The Prefs calls below name no store, so they have to find this runtime by themselves. Reading
  // back through runtime.prefs() shows that they reached its store and not another one.
  engine::Runtime runtime;
  engine::Prefs::setInt("Points", 12);
  engine::Prefs::setFloat("Volume", 0.25f);
  engine::Prefs::setString("Name", "Ana");
  EXPECT_EQ(runtime.prefs().getInt("Points"), 12);
  EXPECT_TRUE(engine::Prefs::hasKey("Volume"));
  EXPECT_EQ(engine::Prefs::getFloat("Volume"), 0.25f);
  EXPECT_EQ(engine::Prefs::getString("Missing", "d"), "d");
  engine::Prefs::deleteKey("Points");
  EXPECT_FALSE(runtime.prefs().hasKey("Points"));
  engine::Prefs::deleteAll();
  EXPECT_TRUE(runtime.prefs().values().empty());
}

}  // namespace
