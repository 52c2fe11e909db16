#pragma once

#include <string>
#include <vector>

#include "app/runner.h"

namespace app {

// A small command script driving a run, one command a line, '#' comments.
class Script {
 public:
  struct Command {
    int line = 0;
    std::string text;  // as written, for messages
    std::vector<std::string> words;
  };

  // Reads and checks the whole file first; false (with one line in *error)
  // when it cannot be read or a command is unknown.
  bool load(const std::string& path, std::string* error);
  bool parse(const std::string& text, std::string* error);
  // Runs the commands; returns the process exit code.
  int run(Runner& runner);

  const std::vector<Command>& commands() const { return commands_; }

 private:
  // False when the command failed; *found says what was there instead.
  bool execute(Runner& runner, const Command& c, std::string* found, bool* quit);

  std::vector<Command> commands_;
};

}  // namespace app
