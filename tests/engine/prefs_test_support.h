#pragma once

// Helpers shared by the preference store tests: a throwaway data folder, raw
// file access and a report capture.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/pref_store.h"

namespace prefs_test {

namespace fs = std::filesystem;

// A fresh folder under the system temp dir, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tumblo-prefs-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names in `folder` that start with `prefix`, sorted.
inline std::vector<std::string> namesStartingWith(const fs::path& folder,
                                                  std::string_view prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A store whose report lines are collected.
struct CapturedStore {
  std::vector<std::string> lines;
  engine::PrefStore store{[this](std::string_view line) { lines.emplace_back(line); }};
};

// One save seen through: written, or handed to the writer and waited for.
// True when it reached the disk.
inline bool flushed(engine::PrefStore& store) {
  const bool ok = store.save();
  if (!store.writesBehind()) return ok;
  store.finishWrites();
  return !store.saveFailing();
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::ostringstream out;
  for (const auto& line : lines) out << line << '\n';
  return out.str();
}

inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process that cannot bypass file permissions: as the
// unprivileged user `nobody` when the tests run as root (root reads mode-000
// files and writes into mode-0500 folders), as the current user otherwise.
// `folder` is handed to that user first. Returns the strings `body` produced,
// or nullopt when the child could not drop its privileges.
template <class Body>
std::optional<std::vector<std::string>> runUnprivileged(const fs::path& folder, Body body) {
  const bool root = ::geteuid() == 0;
  if (root) {
    ::chown(folder.c_str(), kNobody, kNobody);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      ::lchown(entry.path().c_str(), kNobody, kNobody);
    }
  }
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    std::string out;
    for (const std::string& item : body()) out += item + '\0';
    const ssize_t written = ::write(channel[1], out.data(), out.size());
    ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 4);
  }
  ::close(channel[1]);
  std::string in;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) in.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::vector<std::string> items;
  for (size_t start = 0, end; (end = in.find('\0', start)) != std::string::npos; start = end + 1) {
    items.push_back(in.substr(start, end - start));
  }
  return items;
}

}  // namespace prefs_test
