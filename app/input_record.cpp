/*
 * Writes a run's inputs to a text file, one a line, and reads such a file back. create() writes
 * the header and options, add() appends an input, and finish() adds the closing line and closes
 * the file. load() takes the same format and stops at the first line that breaks it. A non-null
 * file_ marks a record being written; add() and finish() do nothing without it.
 */
#include "app/input_record.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <set>

#include "app/nearest.h"
#include "app/window_input.h"

namespace app {

namespace {
// load() wants the first line to equal this exactly, so changing it makes existing records
// unreadable.
constexpr const char* kHeader = "# tumblo inputs 1";

// Texts go in one line; a newline or other control byte in a typed name is
// written as \xNN and read back.
std::string escaped(const std::string& s) {
  std::string out;
  for (const char c : s) {
    // Doubling the backslash keeps typed text apart from an escape: a typed \x41 is stored as
    // \\x41 and comes back as \x41, not as the letter A.
    if (c == '\\') {
      out += "\\\\";
    } else {
      out += printable(std::string(1, c));
    }
  }
  return out;
}

std::string unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      // For \x0a the two digits after the x give the byte 10; i then skips 3 characters and the
      // loop's own step skips the fourth.
      unsigned value = 0;
      std::from_chars(s.data() + i + 2, s.data() + i + 4, value, 16);
      out += static_cast<char>(value);
      i += 3;
    } else {
      // A backslash that starts neither form is kept as it is.
      out += s[i];
    }
  }
  return out;
}
}  // namespace

// Closes without an "end" line, so a run that never reached finish() reads back as one that
// stopped early.
InputRecord::~InputRecord() {
  if (file_) std::fclose(file_);
}

bool InputRecord::create(const std::string& path, const std::map<std::string, std::string>& options,
                         std::string* error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    *error = "cannot write the inputs to " + printable(path) + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  std::fprintf(file_, "%s\n", kHeader);
  // The key is written unescaped and load() ends it at the first space, so a key must hold no
  // space or newline. A value may hold both.
  for (const auto& [key, value] : options) std::fprintf(file_, "option %s %s\n", key.c_str(), escaped(value).c_str());
  return true;
}

void InputRecord::add(std::uint64_t frame, const std::string& verb, const std::string& rest) {
  if (!file_) return;
  const int n = std::fprintf(file_, "%llu %s%s%s\n", static_cast<unsigned long long>(frame), verb.c_str(),
                             rest.empty() ? "" : " ", escaped(rest).c_str());
  // Flushed each line: a crashed run keeps what it received up to the crash.
  failed_ = failed_ || n < 0 || std::fflush(file_) != 0;
}

bool InputRecord::finish(std::uint64_t frame, int exitCode, std::string* error) {
  if (!file_) return true;
  add(frame, "end", std::to_string(exitCode));
  // fclose() stands first so that the file is closed even when an earlier line has already failed.
  failed_ = std::fclose(file_) != 0 || failed_;
  file_ = nullptr;
  if (failed_) *error = "the inputs in " + printable(path_) + " are incomplete: " + std::strerror(errno);
  return !failed_;
}

bool InputRecord::load(const std::string& path, std::string* error) {
  const std::string shown = printable(path);
  struct stat st {};
  // On Linux a directory can be opened as a stream, so the file type is checked before reading.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "tumblo: " + shown + ": not a readable record of inputs";
    return false;
  }
  std::ifstream in(path);
  std::string line;
  int number = 1;
  if (!std::getline(in, line) || line != kHeader) {
    *error = "tumblo: " + shown + ":1: not a record of inputs (it starts with '" + kHeader + "')";
    return false;
  }
  static const std::set<std::string> kVerbs = {"press",    "type",       "slide",     "hold",     "focus",
                                               "drive-begin", "drive-tick", "drive-end", "relaunch", "note", "end"};
  std::uint64_t last = 0;
  while (std::getline(in, line)) {
    ++number;
    auto fail = [&](const std::string& why) {
      *error = "tumblo: " + shown + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    // "option " is 7 characters long: in "option seed 7" the next space is at 11, which gives the
    // key "seed" and the value "7". A repeated key keeps its last value.
    if (line.rfind("option ", 0) == 0) {
      const auto space = line.find(' ', 7);
      if (space == std::string::npos) return fail("an option without a value");
      options_[line.substr(7, space - 7)] = unescaped(line.substr(space + 1));
      continue;
    }
    Entry e;
    const auto space = line.find(' ');
    const std::string frame = line.substr(0, space);
    const auto [end, ec] = std::from_chars(frame.data(), frame.data() + frame.size(), e.frame);
    // The whole word must be a number: "12x" is refused because parsing stops at the x.
    if (ec != std::errc() || end != frame.data() + frame.size() || frame.empty()) return fail("no frame number");
    // Equal frames are fine, since several inputs can come before the same frame.
    if (e.frame < last) return fail("frame " + frame + " comes after frame " + std::to_string(last));
    last = e.frame;
    const std::string after = space == std::string::npos ? "" : line.substr(space + 1);
    const auto gap = after.find(' ');
    e.verb = after.substr(0, gap);
    e.rest = gap == std::string::npos ? "" : unescaped(after.substr(gap + 1));
    if (!kVerbs.count(e.verb) && !WindowInput::handles(e.verb)) return fail("unknown input '" + printable(e.verb) + "'");
    entries_.push_back(std::move(e));
  }
  // A run that crashed has no "end": it plays back up to where it stopped.
  return true;
}

}  // namespace app
