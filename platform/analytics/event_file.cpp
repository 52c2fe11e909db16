#include "platform/analytics/event_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace analytics {

EventFile::EventFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  if (ec) {
    engine::Log::warning("analytics: cannot create folder " + path_.parent_path().string() + ": " +
                         ec.message() + "; events stay in memory only");
    return;
  }
  // Never through a link: the torn-line repair cuts the file it opens, and
  // that must be ours, inside the data folder.
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    const int code = errno;
    engine::Log::report(engine::LogLevel::Error,
                        "analytics: cannot open " + path_.string() + ": " +
                            (code == ELOOP ? std::string("it is a symbolic link, not followed")
                                           : std::strerror(code)) +
                            "; events stay in memory only");
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    engine::Log::report(engine::LogLevel::Error, "analytics: " + path_.string() +
                                                     " is not a regular file; events stay in memory only");
    ::close(std::exchange(fd_, -1));
    return;
  }
  // A file made by an older game, or by hand, may be readable by others.
  if ((st.st_mode & 0777) != 0600) ::fchmod(fd_, 0600);
  repairTail();
}

EventFile::~EventFile() {
  if (fd_ >= 0) ::close(fd_);
}

void EventFile::repairTail() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size == 0) return;
  // Walk back from the end to the last newline.
  off_t keep = st.st_size;
  char buf[512];
  while (keep > 0) {
    const off_t from =
        keep > static_cast<off_t>(sizeof buf) ? keep - static_cast<off_t>(sizeof buf) : 0;
    const ssize_t n = ::pread(fd_, buf, static_cast<std::size_t>(keep - from), from);
    if (n <= 0) return;
    bool found = false;
    for (ssize_t i = n; i > 0; --i) {
      if (buf[i - 1] == '\n') {
        keep = from + i;
        found = true;
        break;
      }
    }
    if (found) break;
    keep = from;
  }
  if (keep == st.st_size) return;
  engine::Log::warning("analytics: " + path_.string() + " ended in a torn line; cut off " +
                       std::to_string(st.st_size - keep) + " bytes");
  if (::ftruncate(fd_, keep) != 0) reportFailure("cannot cut off the torn line", errno);
}

bool EventFile::append(const std::string& line) {
  if (fd_ < 0) return false;
  const std::string whole = line + '\n';
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    reportFailure("cannot read its size", errno);
    return false;
  }
  // A short write says nothing of why; the write of the rest that follows
  // fails with the reason (a full disk, a size limit).
  std::size_t done = 0;
  while (done < whole.size()) {
    const ssize_t n = ::write(fd_, whole.data() + done, whole.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done == whole.size()) {
    failing_ = false;
    return true;
  }
  const int code = errno;
  if (done == 0) {
    reportFailure("write failed, line dropped", code);
    return false;
  }
  // Part of the line went out: take it back so the file stays whole lines.
  if (::ftruncate(fd_, st.st_size) != 0) {
    reportFailure("short write could not be taken back", errno);
    return false;
  }
  reportFailure("short write (" + std::to_string(done) + " of " + std::to_string(whole.size()) +
                    " bytes), line dropped",
                code);
  return false;
}

void EventFile::reportFailure(const std::string& what, int code) {
  if (failing_) return;
  failing_ = true;
  // Lost events are lost data: said whatever the log switch.
  engine::Log::report(engine::LogLevel::Error,
                      "analytics: " + path_.string() + ": " + what + ": " + std::strerror(code));
}

std::vector<nlohmann::ordered_json> readEventFile(const std::filesystem::path& path) {
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
      engine::Log::warning("analytics: " + path.string() + " line " + std::to_string(number) +
                           " is not a JSON object; skipped");
      continue;
    }
    out.push_back(std::move(parsed));
  }
  return out;
}

}  // namespace analytics
