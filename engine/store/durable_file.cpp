/*
 * Wraps POSIX file calls so that failures come back as text and successful changes can be reported
 * to an optional recorder. Durability is put together by the caller: writeFileSynced makes the
 * contents durable, renamePath can then put the file in place of an old one, and syncFolder makes
 * the new name durable. Neither renamePath nor linkOrCopyFile flushes the folder itself.
 */
#include "engine/store/durable_file.h"
#include "engine/store/file_ops_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {
namespace {

FileOpRecorder& recorder() {
  static FileOpRecorder instance;
  return instance;
}

// Called only after an operation has succeeded, so the recorder sees changes in the order they
// took effect. The strings are built only when a recorder is set.
void record(FileOp::Kind kind, const std::filesystem::path& path,
            const std::filesystem::path& to = {}, std::string_view bytes = {}) {
  if (recorder()) recorder()(FileOp{kind, path.string(), to.string(), std::string(bytes)});
}

// Preference files are tiny; anything this large is not one of ours.
constexpr off_t kMaxReadSize = 64 * 1024 * 1024;

// O_NOFOLLOW fails with ELOOP on a link; strerror's "Too many levels of
// symbolic links" would puzzle a player.
std::string reason(int code) {
  return code == ELOOP ? "it is a symbolic link, which is not followed" : std::strerror(code);
}

std::string failure(const char* action, const std::filesystem::path& path, int code) {
  return std::string("cannot ") + action + " " + path.string() + ": " + reason(code);
}

// Owns one descriptor and closes it on scope exit, which covers the early returns below. After
// closeNow() it holds -1, so the destructor does not close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now so a delayed write error (seen at close on some file systems)
  // is not lost.
  int closeNow() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// write() may accept only part of the data: if it takes 4 of 10 bytes, the loop goes on with the
// remaining 6. A signal that interrupts it before anything is written just causes another try.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Holds the whole file in memory, so the read limit and the refusal of links apply to copies too.
bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string& error) {
  FileRead source = readWholeFile(from);
  if (source.status != FileRead::Status::Ok) {
    error = "cannot copy " + from.string() + ": " +
            (source.status == FileRead::Status::Missing ? "it is missing" : source.error);
    return false;
  }
  return writeFileSynced(to, source.bytes, error);
}

}  // namespace

FileRead readWholeFile(const std::filesystem::path& file) {
  FileRead result;
  // NONBLOCK: opening a FIFO put in the file's place must not hang the game.
  // NOFOLLOW: the data folder's files are read where they are, never through
  // a link to somewhere else.
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (fd.get() < 0) {
    // A fresh result already reads as Missing.
    if (errno == ENOENT) return result;
    result.status = FileRead::Status::Failed;
    result.error = std::string("cannot be opened: ") + reason(errno);
    return result;
  }
  // Failed is set in advance so that each early return below needs only its error text; Ok is set
  // once the end of the file has been reached.
  result.status = FileRead::Status::Failed;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    result.error = std::string("cannot be examined: ") + std::strerror(errno);
    return result;
  }
  if (S_ISDIR(info.st_mode)) {
    result.error = "is a folder, not a file";
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = "is not a regular file";
    return result;
  }
  if (info.st_size > kMaxReadSize) {
    result.error = "is too large (" + std::to_string(info.st_size) + " bytes)";
    return result;
  }
  result.bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = std::string("cannot be read: ") + std::strerror(errno);
      result.bytes.clear();
      return result;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<size_t>(n));
    // The size from fstat is only a starting point, since the file may grow while it is read, so
    // the limit is checked again after each block. Exactly 64 MiB still passes.
    if (static_cast<off_t>(result.bytes.size()) > kMaxReadSize) {
      result.error = "is too large";
      result.bytes.clear();
      return result;
    }
  }
  result.status = FileRead::Status::Ok;
  return result;
}

bool writeFileSynced(const std::filesystem::path& file, std::string_view bytes,
                     std::string& error) {
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) {
    error = failure("create", file, errno);
    return false;
  }
  record(FileOp::Kind::Create, file);
  const char* action = nullptr;
  // The mode given to open applies only to a newly created file, and the umask can narrow it.
  // Setting it here also covers an existing file, before any bytes are written.
  if (::fchmod(fd.get(), 0600) != 0) {
    action = "set permissions of";
  } else if (!writeAll(fd.get(), bytes)) {
    action = "write";
  } else if (record(FileOp::Kind::Write, file, {}, bytes), ::fsync(fd.get()) != 0) {
    action = "flush";
  } else if (record(FileOp::Kind::SyncFile, file), fd.closeNow() != 0) {
    action = "close";
  }
  // The chain stops at the first step that fails and leaves its name in action. Each success is
  // recorded before the next system call, so the recorder cannot disturb the errno used below.
  if (action == nullptr) return true;
  error = failure(action, file, errno);
  removeFile(file);
  return false;
}

bool syncFolder(const std::filesystem::path& folder, std::string& error) {
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
    error = failure("flush folder", folder, errno);
    return false;
  }
  record(FileOp::Kind::SyncFolder, folder);
  return true;
}

bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = "cannot rename " + from.string() + " to " + to.filename().string() + ": " +
            std::strerror(errno);
    return false;
  }
  record(FileOp::Kind::Rename, from, to);
  return true;
}

bool linkOrCopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string& error) {
  // link() refuses an existing target, so a stale one has to go first. If linking then fails, the
  // old target is already gone.
  removeFile(to);
  if (::link(from.c_str(), to.c_str()) == 0) {
    record(FileOp::Kind::Link, from, to);
    return true;
  }
  const int code = errno;
  // These codes mean that a link cannot be made here, for example across file systems or at the
  // link limit, while a copy still can. Other errors are reported. Unlike a link, the copy is a
  // separate file that does not share later writes.
  if (code == EPERM || code == EXDEV || code == EMLINK || code == ENOTSUP || code == ENOSYS) {
    return copyFile(from, to, error);
  }
  error = failure("link", to, code);
  return false;
}

bool createFolders(const std::filesystem::path& folder, mode_t mode, std::string& error) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    error = "cannot use " + folder.string() + ": it is not a folder";
    return false;
  }
  // Parents are made first: for a/b/c with only a present, the calls go up to a, then create b and
  // c. The climb ends at an existing folder, at a relative path with no parent, or at the root,
  // which is its own parent.
  if (folder.has_parent_path() && folder.parent_path() != folder &&
      !createFolders(folder.parent_path(), mode, error)) {
    return false;
  }
  if (::mkdir(folder.c_str(), mode) == 0) {
    // mkdir's mode is narrowed by the umask; set it exactly.
    ::chmod(folder.c_str(), mode);
    return true;
  }
  if (errno == EEXIST) return true;  // made meanwhile by someone else
  error = failure("create folder", folder, errno);
  return false;
}

bool tightenFolder(const std::filesystem::path& folder, std::string& note, std::string& error) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    error = failure("examine folder", folder, errno);
    return false;
  }
  // Only the write bits of group and others matter: 0755 is left alone with note untouched, while
  // 0775 is tightened.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  if (::chmod(folder.c_str(), 0700) != 0) {
    // failure() begins with "cannot ", which is 7 characters; dropping them lets the rest follow
    // "and" in this sentence.
    error = "folder " + folder.string() + " can be written by other users, and " +
            failure("tighten", folder, errno).substr(7);
    return false;
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  note = "data folder " + folder.string() + " could be written by other users (mode " + mode +
         "); set to 0700";
  return true;
}

// lstat looks at the name itself, so a symbolic link counts as existing even when its target is
// gone. Any lstat error, such as a parent that may not be searched, also reads as false.
bool pathExists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

void removeFile(const std::filesystem::path& file) noexcept {
  if (::unlink(file.c_str()) == 0) record(FileOp::Kind::Unlink, file);
}

// The parameter hides the function of the same name, hence the qualified call.
void setFileOpRecorder(FileOpRecorder recorder) { engine::recorder() = std::move(recorder); }

// The fields run from year to second at fixed width, so for four-digit years sorting the names as
// text also sorts them by time.
std::string utcStamp(std::time_t when) {
  std::tm parts{};
  ::gmtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

}  // namespace engine
