#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

// Small POSIX file helpers for data that must survive crashes and power loss.
// Each returns false with a one-line `error` ("cannot ... <path>: <reason>").

namespace engine {

struct FileRead {
  enum class Status { Ok, Missing, Failed };
  Status status = Status::Missing;
  std::string bytes;
  std::string error;  // what is wrong, without the path, when Failed
};

// Reads a whole regular file, never through a symbolic link. Links,
// folders, FIFOs, devices, unreadable and oversized files are Failed; a file
// that does not exist is Missing.
FileRead readWholeFile(const std::filesystem::path& file);

// Creates or truncates `file` (mode 0600, never through a symbolic link),
// writes `bytes` and flushes them to disk. On failure the partial file is
// removed.
bool writeFileSynced(const std::filesystem::path& file, std::string_view bytes,
                     std::string& error);

// Flushes a folder's entries (renames, new names) to disk.
bool syncFolder(const std::filesystem::path& folder, std::string& error);

bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string& error);

// Makes `to` a second name of `from` (a hard link), or a synced copy where the
// file system has no hard links. A stale `to` is replaced.
bool linkOrCopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string& error);

// Creates `folder` and its missing parents with `mode`; an existing folder is
// left as it is.
bool createFolders(const std::filesystem::path& folder, mode_t mode, std::string& error);

// Another user who can write into the folder can put links or files in
// place of ours: a group- or world-writable `folder` is set to 0700. Returns
// false when that fails; `note` is set to one line when it was changed.
bool tightenFolder(const std::filesystem::path& folder, std::string& note, std::string& error);

bool pathExists(const std::filesystem::path& path);

// Removes a file (never a folder); errors are ignored.
void removeFile(const std::filesystem::path& file) noexcept;

// Compact UTC time for file names, e.g. 20261223T021500Z.
std::string utcStamp(std::time_t when);

}  // namespace engine
