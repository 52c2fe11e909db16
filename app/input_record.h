#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace app {

// Every input a run receives, each with the frame it came before, one a
// line, after the options the run started with:
//   # tumblo inputs 1
//   option seed 7
//   0 type PlayerName Driver123
//   125 press Main_Menu_Buttons:start
//   3600 drive-tick
//   9000 end 0
// Verbs: press, type, slide, hold, focus, drive-begin, drive-tick,
// drive-end, relaunch, note (a driver's trace line), end, and what a
// window hands the game (app/window_input.h: keys, axes, the pointer,
// widget clicks and drags, dialogs, focus).
class InputRecord {
 public:
  struct Entry {
    std::uint64_t frame = 0;
    std::string verb;
    std::string rest;  // the words after the verb, as one string
  };

  ~InputRecord();

  // Writing: the header with the run's options, then entries as they come.
  bool create(const std::string& path, const std::map<std::string, std::string>& options, std::string* error);
  bool writing() const { return file_ != nullptr; }
  void add(std::uint64_t frame, const std::string& verb, const std::string& rest = "");
  // Writes the closing "end <exit code>" line; false (with the reason) if
  // any line was lost.
  bool finish(std::uint64_t frame, int exitCode, std::string* error);

  // Reading a whole file; false with one line ("<file>:<line>: ...") when
  // it is not a record.
  bool load(const std::string& path, std::string* error);
  const std::map<std::string, std::string>& options() const { return options_; }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
  std::map<std::string, std::string> options_;
  std::vector<Entry> entries_;
};

}  // namespace app
