#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace analytics {

// An append-only file of one JSON object per line. Each line goes out in a
// single write and is cut back off if the write comes up short, so a reader
// never meets half a line, whatever happens to the disk or the process.
class EventFile {
 public:
  // Creates the folder and the file (0600) when missing; a symbolic link or
  // anything but a regular file in its place is refused with one line and
  // never written. A torn last line left by
  // some other writer is cut off (and reported) so the next line parses.
  explicit EventFile(std::filesystem::path path);
  ~EventFile();
  EventFile(const EventFile&) = delete;
  EventFile& operator=(const EventFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return path_; }
  // `line` without its newline; true when the whole line is on file.
  bool append(const std::string& line);

 private:
  void repairTail();
  void reportFailure(const std::string& what, int code);

  std::filesystem::path path_;
  int fd_ = -1;
  // Reported once until a write succeeds again, so a full disk logs one line.
  bool failing_ = false;
};

// Every line of an event file that parses, in order, keys in file order; a line that does not is
// reported and skipped. A missing file reads as empty.
std::vector<nlohmann::ordered_json> readEventFile(const std::filesystem::path& path);

}  // namespace analytics
