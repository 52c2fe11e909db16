#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "scenes/content/content.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using tumblo::test::runProcess;
using tumblo::test::TempDir;
using tumblo::test::tumbloBinary;

namespace {

std::string shippedText() {
  std::ifstream in(scenes::defaultContentFile());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ContentCase {
  const char* name;
  std::string text;
  const char* expected;
};

// Files that once crashed the game or aborted it; each is refused with
// one line naming the place and exit 2, before anything is built.
TEST(BadInputTest, ContentThatOnceCrashedIsRefusedWithExitTwo) {
  TempDir dir("tumblo-e2e");
  nlohmann::json traffic = nlohmann::json::parse(shippedText());
  traffic["gameplay"]["levels"][0]["traffic"][0] = 5;
  nlohmann::json level = nlohmann::json::parse(shippedText());
  level["gameplay"]["levels"][0] = nullptr;
  nlohmann::json wheelbase = nlohmann::json::parse(shippedText());
  wheelbase["gameplay"]["trucks"][0].erase("wheelbase");
  std::string huge = shippedText();
  const std::string firstLimit = "\"timeLimit\": " + traffic["gameplay"]["levels"][0]["timeLimit"].dump();  // level 0's
  huge.replace(huge.find(firstLimit), firstLimit.size(), "\"timeLimit\": 1e999");
  const ContentCase kCases[] = {
      {"traffic entry a number", traffic.dump(),
       "game.json: gameplay.levels[0].traffic[0]: expected an object, found a number"},
      {"level entry null", level.dump(),
       "game.json: gameplay.levels[0]: expected an object, found null"},
      {"truck without a wheelbase", wheelbase.dump(),
       "game.json: gameplay.trucks[0].wheelbase: missing"},
      {"number too large", huge,
       "game.json: gameplay.levels[0].timeLimit: not valid JSON: number overflow"},
  };
  for (const ContentCase& c : kCases) {
    const auto file = dir.path() / "game.json";
    std::ofstream(file) << c.text;
    const auto r = runProcess({tumbloBinary(), "--content", file.string(), "--data-dir",
                               (dir.path() / "data").string(), "--autoplay"});
    EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find("the content is invalid; not starting"), std::string::npos) << c.name;
  }
}

// A misspelt name, in the content's own sections or in the skin's names of
// the scenes' objects, stops the game with one line at its path.
TEST(BadInputTest, AMisspeltNameIsOneLineAndExitTwo) {
  TempDir dir("tumblo-e2e");
  nlohmann::json avatar = nlohmann::json::parse(shippedText());
  avatar["menu"]["avatars"][1] = "avatar_kap";
  nlohmann::json widget = nlohmann::json::parse(shippedText());
  widget["ui"]["widgets"]["Main_Menu_Panel/Exitt"] = widget["ui"]["widgets"]["Main_Menu_Panel/Exit"];
  const ContentCase kCases[] = {
      {"avatar picture", avatar.dump(),
       "game.json: menu.avatars[1]: no picture 'avatar_kap' in the UI's pictures (content/ui); nearest: 'avatar_cap'"},
      {"skin of no object", widget.dump(),
       "game.json: ui.widgets.Main_Menu_Panel/Exitt: no object 'Main_Menu_Panel/Exitt' in the scenes; nearest: "
       "'Main_Menu_Panel/Exit'"},
  };
  for (const ContentCase& c : kCases) {
    const auto file = dir.path() / "game.json";
    std::ofstream(file) << c.text;
    const auto r = runProcess({tumbloBinary(), "--content", file.string(), "--data-dir",
                               (dir.path() / "data").string(), "--autoplay"});
    EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name << ": " << r.out;
    std::size_t lines = 0;
    for (std::size_t at = r.out.find("tumblo: "); at != std::string::npos; at = r.out.find("tumblo: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << c.name << ": the fault and 'not starting', nothing else: " << r.out;
  }
}

}  // namespace

namespace {

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A played level whose saves all fail (past a file-size limit, as a full
// disk would fail them): the game plays on, says so once with the reason,
// names what is not on disk, keeps the last good save and exits 1.
TEST(FailedSaveTest, ARunWhoseSavesFailSaysSoAndExitsOne) {
  TempDir dir("tumblo-e2e-save");
  const std::string data = (dir.path() / "data").string();
  // A first launch that saved, so there is a last good save to keep.
  auto r = runProcess({tumbloBinary(), "--max-game-seconds", "1", "--data-dir", data});
  const std::string before = fileText(dir.path() / "data" / "prefs.json");
  ASSERT_NE(before.find("\"Profilee\""), std::string::npos) << r.out;

  r = runProcess({tumbloBinary(), "--autoplay", "--levels", "1", "--data-dir", data}, 0);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(count(r.out, "cannot save " + data + "/prefs.json"), 1u) << "said once\n" << r.out;
  EXPECT_NE(r.out.find("File too large"), std::string::npos) << "with the real reason\n" << r.out;
  EXPECT_NE(r.out.find("level 0: complete"), std::string::npos) << "the game plays on\n" << r.out;
  EXPECT_NE(r.out.find("  not on disk: "), std::string::npos) << "in the summary\n" << r.out;
  EXPECT_NE(r.out.find("Mode1=2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tumblo: not on disk: "), std::string::npos) << "at the end\n" << r.out;
  EXPECT_NE(r.out.find(" not written to the file)"), std::string::npos)
      << "analytics lines dropped are not counted as written\n" << r.out;
  EXPECT_EQ(count(r.out, "analytics: " + data + "/analytics.jsonl: write failed"), 1u) << r.out;
  EXPECT_EQ(fileText(dir.path() / "data" / "prefs.json"), before) << "the last good save stays";
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Links put in place of the game's files (by another program, or another
// user who could write into the folder) must not lead the game outside:
// the files they point to stay as they were, each link is said in one line,
// and the game's files end up its own, 0600, in a 0700 folder.
TEST(DataFolderTest, LinksToFilesOutsideAreNeverFollowedAndTheFolderIsTightened) {
  TempDir dir("tumblo-e2e-links");
  const fs::path data = dir.path() / "data";
  fs::create_directory(data);
  ::chmod(data.c_str(), 0777);
  const char* const kNames[] = {"prefs.json", "analytics.jsonl", "adsdk_consent.json"};
  // An outside file ending in a "torn line", which the analytics repair
  // would once cut off.
  const std::string outsideText = "{\"status\": \"Obtained\"}\nsomeone's last line";
  for (const char* name : kNames) {
    const fs::path outside = dir.path() / (std::string("outside-") + name);
    std::ofstream(outside) << outsideText;
    fs::create_symlink(outside, data / name);
  }
  const auto r = runProcess({tumbloBinary(), "--max-game-seconds", "3", "--data-dir", data.string()});
  EXPECT_EQ(r.exitCode, 1) << "the game-time bound ends the run\n" << r.out;
  EXPECT_EQ(count(r.out, "could be written by other users (mode 0777); set to 0700"), 1u) << r.out;
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fileText(dir.path() / (std::string("outside-") + name)), outsideText);
    EXPECT_EQ(count(r.out, data.string() + "/" + name), 1u) << "one line\n" << r.out;
  }
  EXPECT_EQ(count(r.out, "symbolic link"), 3u) << r.out;
  // What the game made in the folder is its own and private.
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.is_symlink()) continue;
    SCOPED_TRACE(entry.path().string());
    EXPECT_TRUE(entry.is_regular_file());
    EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  // The store's file is the game's again: the link was set aside.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "prefs.json")));
}

}  // namespace
