// Loading damaged files: each is set aside with its bytes intact, reported in
// one line, and the backup (or an empty store) takes its place.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <regex>

#include "engine/store/durable_file.h"
#include "engine/store/pref_store.h"
#include "prefs_test_support.h"

namespace {

using engine::PrefStore;
using prefs_test::CapturedStore;
using prefs_test::TempFolder;
namespace fs = std::filesystem;

// Points is 7 here and is read with a default of -1, so a loaded backup cannot be mistaken for an
// empty store.
constexpr const char* kGood = R"({"version":1,"values":{"Points":{"int":7}}})";

// How the entry at prefs.json is made; it also decides how the set-aside entry is checked and
// whether the load runs as an unprivileged user.
enum class Make { Bytes, Folder, Fifo, Unreadable };

// For Folder and Fifo the bytes stay empty and unused, since makeBadFile gives those entries their
// own content or none.
struct BadFile {
  const char* name;
  Make make;
  std::string bytes;
  const char* problem;  // expected in the report
};

// Number rows sit just past a limit or far beyond it: 2147483648 is INT32_MAX + 1, -2147483649 is
// INT32_MIN - 1, and 1e39 exceeds FLT_MAX, about 3.4e38. The garbage row passes its length, 11,
// because a plain literal would end at the first zero byte, and it is split after \x7f so that the
// E is not read as another hex digit.
const BadFile kBadFiles[] = {
    {"empty file", Make::Bytes, "", "file is empty"},
    {"truncated JSON", Make::Bytes, R"({"version":1,"values":{"Points":{"in)", "not valid JSON"},
    {"text instead of an int", Make::Bytes, R"({"version":1,"values":{"P":{"int":"5"}}})",
     "values[\"P\"]: int entry holds a string"},
    {"unknown type", Make::Bytes, R"({"version":1,"values":{"P":{"bool":true}}})",
     "unknown type \"bool\""},
    {"two types in one entry", Make::Bytes,
     R"({"version":1,"values":{"P":{"int":1,"float":1.0}}})", "exactly one of"},
    {"fraction as int", Make::Bytes, R"({"version":1,"values":{"P":{"int":1.5}}})",
     "not a whole number"},
    {"int above int32", Make::Bytes, R"({"version":1,"values":{"P":{"int":2147483648}}})",
     "out of the int32 range"},
    {"int below int32", Make::Bytes, R"({"version":1,"values":{"P":{"int":-2147483649}}})",
     "out of the int32 range"},
    {"huge int", Make::Bytes, R"({"version":1,"values":{"P":{"int":1e30}}})",
     "out of the int32 range"},
    {"float above float", Make::Bytes, R"({"version":1,"values":{"P":{"float":1e39}}})",
     "out of the float range"},
    {"bad float bits", Make::Bytes, R"({"version":1,"values":{"P":{"float":"0x12"}}})",
     "expected a number or bits"},
    {"invalid UTF-8", Make::Bytes, "{\"version\":1,\"values\":{\"N\":{\"string\":\"A\xC3\x28\"}}}",
     "ill-formed UTF-8"},
    {"binary garbage", Make::Bytes, std::string("\x7f" "ELF\x02\x01\x00\xff\xfe\x80\x00", 11),
     "not valid JSON"},
    {"top level array", Make::Bytes, "[1,2,3]", "top level is a array"},
    {"no version", Make::Bytes, R"({"values":{}})", "\"version\""},
    {"newer version", Make::Bytes, R"({"version":2,"values":{}})", "unsupported version 2"},
    {"no values", Make::Bytes, R"({"version":1})", "missing \"values\""},
    // Files the game did not write: which of two equal keys is meant cannot be known.
    {"second values object", Make::Bytes,
     R"({"version":1,"values":{"Points":{"int":900},"Mode1":{"int":8}},"values":{}})",
     "key \"values\" appears twice in one object"},
    {"key twice", Make::Bytes, R"({"version":1,"values":{"Points":{"int":1},"Points":{"int":2}}})",
     "key \"Points\" appears twice"},
    {"type twice in an entry", Make::Bytes, R"({"version":1,"values":{"P":{"int":1,"int":2}}})",
     "key \"int\" appears twice"},
    {"version twice", Make::Bytes, R"({"version":2,"version":1,"values":{}})",
     "key \"version\" appears twice"},
    {"folder in its place", Make::Folder, "", "is a folder, not a file"},
    {"FIFO in its place", Make::Fifo, "", "is not a regular file"},
    {"unreadable file", Make::Unreadable, kGood, "Permission denied"},
};

void makeBadFile(const fs::path& file, const BadFile& bad) {
  switch (bad.make) {
    case Make::Bytes: prefs_test::writeBytes(file, bad.bytes); break;
    // The file inside lets expectKeptAside tell a folder that was moved whole from one that was
    // emptied or made anew.
    case Make::Folder:
      fs::create_directory(file);
      prefs_test::writeBytes(file / "inside", "keep me");
      break;
    // A plain open of a FIFO for reading blocks until a writer comes, and none does here, so a
    // loader that did not look at the file type could hang instead of reporting.
    case Make::Fifo: ::mkfifo(file.c_str(), 0600); break;
    case Make::Unreadable:
      // The bytes go in before the mode drops to 0, after which an ordinary user could no longer
      // write them. They are valid preferences, so the permission is the only thing wrong.
      prefs_test::writeBytes(file, bad.bytes);
      ::chmod(file.c_str(), 0);
      break;
  }
}

// What the set-aside entry must still hold.
void expectKeptAside(const fs::path& aside, const BadFile& bad) {
  switch (bad.make) {
    case Make::Folder:
      EXPECT_EQ(prefs_test::readBytes(aside / "inside"), "keep me");
      break;
    // Only the type is checked, as reading a FIFO without a writer would block.
    case Make::Fifo: EXPECT_TRUE(fs::is_fifo(aside)); break;
    case Make::Bytes:
    case Make::Unreadable: EXPECT_EQ(prefs_test::readBytes(aside), bad.bytes); break;
  }
}

// Opens a store on `folder`; returns its report lines, then "Points=<n>" and
// the key count. Unreadable files need a user that permissions apply to.
std::optional<std::vector<std::string>> openAndDescribe(const TempFolder& folder, Make make) {
  // The result is plain text, so both ways of running it are judged alike. A failed open adds a
  // line, which breaks the caller's count of two, and Points=-1 means that the key is absent.
  auto describe = [&folder] {
    CapturedStore s;
    if (!s.store.open(folder.path())) s.lines.push_back("open failed");
    s.lines.push_back("Points=" + std::to_string(s.store.getInt("Points", -1)) + " keys=" +
                      std::to_string(s.store.values().size()));
    return s.lines;
  };
  if (make == Make::Unreadable) return prefs_test::runUnprivileged(folder.path(), describe);
  return describe();
}

TEST(PrefStoreLoader, BadFileIsSetAsideReportedAndReplaced) {
  // A UTC time such as 20240131T235959Z must end the name, so with no earlier set-aside file in
  // the folder nothing may be appended to it.
  const std::regex asideName(R"(prefs\.json\.corrupt-\d{8}T\d{6}Z)");
  for (const BadFile& bad : kBadFiles) {
    for (bool withBackup : {true, false}) {
      SCOPED_TRACE(std::string(bad.name) + (withBackup ? ", with backup" : ", no backup"));
      TempFolder folder;
      if (withBackup) prefs_test::writeBytes(folder / "prefs.json.bak", kGood);
      makeBadFile(folder / "prefs.json", bad);

      auto outcome = openAndDescribe(folder, bad.make);
      ASSERT_TRUE(outcome) << "could not load as an unprivileged user";
      // One report line plus the description line; a second report, or a failed open, would make
      // it three.
      ASSERT_EQ(outcome->size(), 2u) << prefs_test::joined(*outcome);
      const std::string& line = outcome->front();
      // Searching backwards from position 0 can match only at the start, so a result of 0 means
      // that the line begins with the full path. The space after it keeps a line about
      // prefs.json.bak from matching.
      EXPECT_EQ(line.rfind((folder / "prefs.json").string() + " ", 0), 0u) << line;
      EXPECT_NE(line.find(bad.problem), std::string::npos) << line;
      EXPECT_NE(line.find(withBackup ? "loading prefs.json.bak instead" : "starting with empty"),
                std::string::npos)
          << line;
      EXPECT_EQ(outcome->back(), withBackup ? "Points=7 keys=1" : "Points=-1 keys=0");

      // The prefix does not match a set-aside backup, whose name starts with
      // prefs.json.bak.corrupt-, so only the main file is counted.
      const auto aside = prefs_test::namesStartingWith(folder.path(), "prefs.json.corrupt-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_TRUE(std::regex_match(aside[0], asideName)) << aside[0];
      EXPECT_NE(line.find("set aside as " + aside[0]), std::string::npos) << line;
      expectKeptAside(folder / aside[0], bad);
      // Loading moves the bad file away but writes no replacement; that waits for a save, as the
      // next test shows.
      EXPECT_FALSE(fs::exists(folder / "prefs.json"));
    }
  }
}

TEST(PrefStoreLoader, StoreRestoredFromTheBackupRewritesTheMainFile) {
  TempFolder folder;
  prefs_test::writeBytes(folder / "prefs.json.bak", kGood);
  prefs_test::writeBytes(folder / "prefs.json", "{oops");
  CapturedStore s;
  ASSERT_TRUE(s.store.open(folder.path()));
  // Nothing was set, yet the store counts as changed, because its values are not in the main file.
  // Were it clean, save() would skip the write and prefs.json would stay missing.
  EXPECT_TRUE(s.store.dirty());
  ASSERT_TRUE(s.store.save());
  EXPECT_EQ(prefs_test::readBytes(folder / "prefs.json.bak"), kGood);  // not replaced by junk
  // The folder allows one open store at a time, so the first has to let go before the second
  // opens.
  s.store.close();
  CapturedStore again;
  ASSERT_TRUE(again.store.open(folder.path()));
  EXPECT_EQ(again.store.getInt("Points"), 7);
  // No report means that the main file itself was read this time, not the backup.
  EXPECT_TRUE(again.lines.empty()) << prefs_test::joined(again.lines);
}

TEST(PrefStoreLoader, BadBackupTooIsSetAsideAndTheStoreStartsEmpty) {
  TempFolder folder;
  prefs_test::writeBytes(folder / "prefs.json", "garbage");
  prefs_test::writeBytes(folder / "prefs.json.bak", "{\"version\":1");
  CapturedStore s;
  ASSERT_TRUE(s.store.open(folder.path()));
  EXPECT_TRUE(s.store.values().empty());
  // One line for each bad file, the main file first. Only when the backup has failed too is the
  // empty start announced, hence the check on the second line.
  ASSERT_EQ(s.lines.size(), 2u) << prefs_test::joined(s.lines);
  EXPECT_NE(s.lines[1].find("prefs.json.bak"), std::string::npos);
  EXPECT_NE(s.lines[1].find("starting with empty preferences"), std::string::npos);
  EXPECT_EQ(prefs_test::namesStartingWith(folder.path(), "prefs.json.corrupt-").size(), 1u);
  const auto bakAside = prefs_test::namesStartingWith(folder.path(), "prefs.json.bak.corrupt-");
  ASSERT_EQ(bakAside.size(), 1u);
  EXPECT_EQ(prefs_test::readBytes(folder / bakAside[0]), "{\"version\":1");
}

TEST(PrefStoreLoader, FileTheStoreNeverLoadedIsSetAsideNotBackedUp) {
  TempFolder folder;
  CapturedStore s;
  ASSERT_TRUE(s.store.open(folder.path()));
  // Written after open() found no file, so the store has never read these bytes and cannot take
  // them for its own earlier save.
  prefs_test::writeBytes(folder / "prefs.json", "written behind the game's back");
  // The change is needed: a store that is not dirty would skip the write and never meet the
  // foreign file.
  s.store.setInt("Points", 3);
  ASSERT_TRUE(s.store.save());
  ASSERT_EQ(s.lines.size(), 1u);
  EXPECT_NE(s.lines[0].find("set aside as prefs.json.corrupt-"), std::string::npos) << s.lines[0];
  // A backup is meant for loading later, so bytes that were not loaded as preferences must not end
  // up under that name.
  EXPECT_FALSE(fs::exists(folder / "prefs.json.bak"));
  const auto aside = prefs_test::namesStartingWith(folder.path(), "prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(prefs_test::readBytes(folder / aside[0]), "written behind the game's back");
}

TEST(PrefStoreLoader, MissingFilesMeanAFreshInstall) {
  TempFolder folder;
  CapturedStore s;
  // The subfolder does not exist yet. Opening succeeds with nothing to report and nothing to save,
  // unlike a folder that holds only a backup.
  ASSERT_TRUE(s.store.open(folder / "new"));
  EXPECT_TRUE(s.store.values().empty());
  EXPECT_FALSE(s.store.dirty());
  EXPECT_TRUE(s.lines.empty()) << prefs_test::joined(s.lines);
}

TEST(PrefStoreLoader, MainFileGoneButBackupThereLoadsTheBackup) {
  TempFolder folder;
  prefs_test::writeBytes(folder / "prefs.json.bak", kGood);
  CapturedStore s;
  ASSERT_TRUE(s.store.open(folder.path()));
  EXPECT_EQ(s.store.getInt("Points"), 7);
  // The values are all there, but a missing main file beside a backup is not a fresh install, so
  // it is still reported.
  ASSERT_EQ(s.lines.size(), 1u);
  EXPECT_NE(s.lines[0].find("prefs.json is missing; loaded prefs.json.bak"), std::string::npos);
}

TEST(PrefStoreLoader, EarlierSetAsideFilesAreNeverOverwritten) {
  TempFolder folder;
  // Names for this second and the next, in case the clock ticks meanwhile.
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> earlier;
  for (std::time_t t : {now, now + 1}) {
    // Built with utcStamp in the form the set-aside names take, so the name the store would choose
    // first is already taken.
    earlier.push_back("prefs.json.corrupt-" + engine::utcStamp(t));
    // Each file holds its own name, so an overwritten file and two swapped ones would both be
    // noticed.
    prefs_test::writeBytes(folder / earlier.back(), "earlier " + earlier.back());
  }
  prefs_test::writeBytes(folder / "prefs.json", "new junk");
  CapturedStore s;
  ASSERT_TRUE(s.store.open(folder.path()));
  for (const auto& name : earlier) EXPECT_EQ(prefs_test::readBytes(folder / name), "earlier " + name);
  const auto aside = prefs_test::namesStartingWith(folder.path(), "prefs.json.corrupt-");
  // The two earlier files plus the new one, which had to get a name different from both.
  ASSERT_EQ(aside.size(), 3u);
  int holdingJunk = 0;
  // Each comparison adds 0 or 1, so the sum counts the files that hold the junk.
  for (const auto& name : aside) holdingJunk += prefs_test::readBytes(folder / name) == "new junk";
  EXPECT_EQ(holdingJunk, 1);
}

}  // namespace
