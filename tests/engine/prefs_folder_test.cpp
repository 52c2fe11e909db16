// Which data folder the game uses, and one game per folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "engine/store/data_dir.h"
#include "engine/store/file_lock.h"
#include "engine/store/pref_store.h"
#include "prefs_test_support.h"

namespace {

using prefs_test::CapturedStore;
using prefs_test::TempFolder;
namespace fs = std::filesystem;

// Sets (or with nullptr unsets) environment variables for one scope.
class ScopedEnv {
 public:
  // The old value is copied into a std::string before the variable changes, because the pointer
  // from getenv may stop being valid once setenv or unsetenv runs. List a name just once: a second
  // entry would save the value set by the first, and the destructor would restore that.
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      // An unset variable is kept as nullopt, apart from an empty string, so the destructor can
      // unset it again instead of leaving it set but empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PrefsDataDir, FirstGivenSourceWins) {
  const std::string cwd = fs::current_path().string();
  // Rows keep lower-ranked sources set where there are some, so a wrong order shows up as another
  // row's path: with "/env/dir", "/xdg" and "/home/u" all given, only the first may come back.
  const struct {
    const char* what;
    std::optional<std::string> cli;
    const char* env;
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"flag beats all", "/flag/dir", "/env/dir", "/xdg", "/home/u", "/flag/dir"},
      {"relative flag is made absolute", "rel/dir", "/env/dir", "/xdg", "/home/u",
       cwd + "/rel/dir"},
      {"env next", std::nullopt, "/env/dir", "/xdg", "/home/u", "/env/dir"},
      {"empty flag counts as unset", "", "/env/dir", "/xdg", "/home/u", "/env/dir"},
      {"XDG next", std::nullopt, nullptr, "/xdg", "/home/u", "/xdg/tumblo"},
      {"empty env counts as unset", std::nullopt, "", "/xdg", "/home/u", "/xdg/tumblo"},
      {"relative XDG is ignored", std::nullopt, nullptr, "xdg", "/home/u",
       "/home/u/.local/share/tumblo"},
      {"home last", std::nullopt, nullptr, nullptr, "/home/u", "/home/u/.local/share/tumblo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All three variables are listed in each row, so settings of the machine running the test
    // cannot leak in, and they are put back before the next row starts.
    ScopedEnv env{{"TUMBLO_DATA_DIR", c.env}, {"XDG_DATA_HOME", c.xdg}, {"HOME", c.home}};
    EXPECT_EQ(engine::resolveDataDir(c.cli), fs::path(c.expected));
  }
}

TEST(PrefsDataDir, WithoutHomeVariableTheUserDatabaseHome) {
  ScopedEnv env{{"TUMBLO_DATA_DIR", nullptr}, {"XDG_DATA_HOME", nullptr}, {"HOME", nullptr}};
  const fs::path dir = engine::resolveDataDir(std::nullopt);
  // The home folder depends on the account running the test, so only the absolute form and the
  // last path component are checked.
  EXPECT_TRUE(dir.is_absolute()) << dir;
  EXPECT_EQ(dir.filename(), "tumblo");
}

TEST(PrefsLock, SecondStoreOnTheSameFolderIsRefused) {
  TempFolder folder;
  CapturedStore first, second;
  ASSERT_TRUE(first.store.open(folder.path()));
  // Set but not saved, so a prefs.json found further down could only come from the refused store.
  first.store.setInt("Points", 1);
  EXPECT_FALSE(second.store.open(folder.path()));
  ASSERT_EQ(second.lines.size(), 1u);
  EXPECT_NE(second.lines[0].find("data folder " + folder.path().string() + " is in use"),
            std::string::npos)
      << second.lines[0];
  EXPECT_FALSE(second.store.isOpen());
  second.store.setInt("Points", 2);
  EXPECT_TRUE(second.store.save());  // memory-only: nothing reaches the folder
  EXPECT_FALSE(fs::exists(folder / "prefs.json"));

  // Closing gives up the folder, and the store that was refused can then open it without being
  // constructed anew.
  first.store.close();
  second.lines.clear();
  EXPECT_TRUE(second.store.open(folder.path()));
  EXPECT_TRUE(second.lines.empty());
}

TEST(PrefsLock, AnotherProcessHoldingTheFolderIsRefused) {
  TempFolder folder;
  // The pipe makes the parent wait until the child has tried the lock. Without it the parent could
  // open the folder first and succeed.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child stays in this block until it is killed, so it never runs the parent's checks or the
  // tests after them.
  if (child == 0) {
    engine::FileLock lock;
    std::string error;
    const bool locked = lock.tryLock(folder / "prefs.lock", error) == engine::FileLock::Result::Locked;
    char byte = locked ? '1' : '0';
    (void)!::write(ready[1], &byte, 1);
    ::pause();  // hold the lock until killed
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, '1');
  CapturedStore store;
  EXPECT_FALSE(store.store.open(folder.path()));
  ASSERT_EQ(store.lines.size(), 1u);
  EXPECT_NE(store.lines[0].find(folder.path().string()), std::string::npos);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The wait above matters as much as the kill: kill only sends the signal, while the lock goes
  // when the child has really ended.
  EXPECT_TRUE(store.store.open(folder.path()));  // a dead game's lock is gone with it
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(PrefsLock, UnusableFolderIsReportedInOneLine) {
  TempFolder folder;
  prefs_test::writeBytes(folder / "file", "x");
  const struct {
    const char* what;
    fs::path path;
    const char* problem;
  } cases[] = {
      {"a file, not a folder", folder / "file", "is not a folder"},
      {"below a file", folder / "file/sub", "is not a folder"},
      {"no path", fs::path(), "no data folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each path keeps the count of one report line from including an earlier case.
    CapturedStore s;
    EXPECT_FALSE(s.store.open(c.path));
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_NE(s.lines[0].find(c.problem), std::string::npos) << s.lines[0];
  }
}

}  // namespace
