#include "platform/analytics/event_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/log.h"

namespace analytics {

namespace {
std::string errnoText() { return std::strerror(errno); }
}  // namespace

EventFile::EventFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  if (ec) {
    engine::Log::warning("analytics: cannot create folder " + path_.parent_path().string() + ": " +
                         ec.message() + "; events stay in memory only");
    return;
  }
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    engine::Log::warning("analytics: cannot open " + path_.string() + ": " + errnoText() +
                         "; events stay in memory only");
    return;
  }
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
  if (::ftruncate(fd_, keep) != 0) reportFailure("cannot cut off the torn line");
}

bool EventFile::append(const std::string& line) {
  if (fd_ < 0) return false;
  const std::string whole = line + '\n';
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    reportFailure("cannot read its size");
    return false;
  }
  ssize_t written;
  do {
    written = ::write(fd_, whole.data(), whole.size());
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(whole.size())) {
    failing_ = false;
    return true;
  }
  if (written < 0) {
    reportFailure("write failed");
    return false;
  }
  // Part of the line went out: take it back so the file stays whole lines.
  const int saved = errno;
  if (::ftruncate(fd_, st.st_size) != 0) {
    reportFailure("short write could not be taken back");
    return false;
  }
  errno = saved == 0 ? ENOSPC : saved;
  reportFailure("short write (" + std::to_string(written) + " of " + std::to_string(whole.size()) +
                " bytes), line dropped");
  return false;
}

void EventFile::reportFailure(const std::string& what) {
  if (failing_) return;
  failing_ = true;
  engine::Log::warning("analytics: " + path_.string() + ": " + what + ": " + errnoText());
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
