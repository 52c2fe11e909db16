#pragma once

#include <filesystem>
#include <string>

namespace engine {

// An advisory exclusive lock (flock) on a file, held until release() or
// destruction. flock locks belong to the open file, so two FileLocks on one
// path conflict even inside one process.
class FileLock {
 public:
  enum class Result { Locked, Busy, Failed };

  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Creates `file` (0600) if needed and takes the lock without waiting.
  // Busy: someone else holds it. Failed: the file cannot be opened or locked;
  // `error` then says why.
  Result tryLock(const std::filesystem::path& file, std::string& error);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace engine
