#pragma once

#include <string>

#include "app/desktop/desktop.h"
#include "app/run_options.h"

namespace app {

// Everything the command line asked for.
struct CommandLine {
  RunOptions run;
  desktop::DesktopOptions desk;
  bool window = false;
  bool noSound = false;
  bool platformGiven = false;
  std::string platform = "android";
  std::string list;  // --list: a scene name, or "scenes"
};

// Parses and checks the arguments. Returns -1 when the run should go on,
// else the exit code to stop with (0 after --help or --version, 2 with one
// line on stderr for anything that cannot act).
int parseCommandLine(int argc, char** argv, CommandLine* out);

}  // namespace app
