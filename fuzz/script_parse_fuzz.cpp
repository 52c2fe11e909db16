// Feeds arbitrary bytes to the command-script reader. Besides crashes and
// memory errors: a refusal says why in one printable line naming the script
// line, and an accepted script holds only commands with words.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::Script script;
  std::string error;
  if (!script.parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
    fuzz::requirePrintableLine(error);
    if (error.find("line ") == std::string::npos) std::abort();
    return 0;
  }
  int lastLine = 0;
  for (const app::Script::Command& c : script.commands()) {
    if (c.words.empty() || c.line <= lastLine) std::abort();
    lastLine = c.line;
  }
  return 0;
}
