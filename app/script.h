#pragma once

#include <string>
#include <vector>

#include "app/runner.h"

namespace app {

// A small command script driving a run, one command a line, '#' comments.
// Every number is checked when the script is read, so a script either runs
// to its end or stops at its first failed line.
class Script {
 public:
  struct Command {
    int line = 0;
    std::string text;  // as written, for messages
    std::vector<std::string> words;
  };

  // Reads and checks the whole file first; false (with one line in *error,
  // "tumblo: <file>:<line>: ...") when it cannot be read, is not a regular
  // file, or a line is wrong.
  bool load(const std::string& path, std::string* error);
  bool parse(const std::string& text, std::string* error, const std::string& name = "script");
  // Runs the commands; returns the process exit code.
  int run(Runner& runner);

  const std::vector<Command>& commands() const { return commands_; }

  // The longest duration a command accepts, in seconds of the run's clock:
  // a day, far past any level, short of a wait that never ends.
  static constexpr double kMaxSeconds = 86400.0;

 private:
  // False when the command failed; *found says what was there instead.
  bool execute(Runner& runner, const Command& c, std::string* found, bool* quit);

  std::string name_ = "script";
  std::vector<Command> commands_;
};

// The script language, one line per command, for --help.
const char* scriptLanguageHelp();

}  // namespace app
