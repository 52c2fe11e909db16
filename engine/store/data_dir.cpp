/*
 * Picks the data folder by trying each source in turn and normalising the first that gives a
 * usable path.
 */
#include "engine/store/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {
namespace {

std::optional<std::string> envValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The password entry lives in storage that later lookups may overwrite, so the folder name is
// copied out.
std::optional<std::string> homeDir() {
  if (auto home = envValue("HOME")) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return std::string(entry->pw_dir);
  }
  return std::nullopt;
}

// Relative paths are taken from the current directory and tidied as text only: in /games, "a/../b"
// becomes /games/b. If that fails, the path is returned unchanged.
std::filesystem::path absoluteOrSame(const std::filesystem::path& p) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(p, ec);
  return ec ? p : abs.lexically_normal();
}

}  // namespace

std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDataDir) {
  if (cliDataDir && !cliDataDir->empty()) return absoluteOrSame(*cliDataDir);
  if (auto dir = envValue("TUMBLO_DATA_DIR")) return absoluteOrSame(*dir);
  if (auto xdg = envValue("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return absoluteOrSame(std::filesystem::path(*xdg) / "tumblo");
  }
  if (auto home = homeDir()) {
    return absoluteOrSame(std::filesystem::path(*home) / ".local/share/tumblo");
  }
  return {};
}

}  // namespace engine
