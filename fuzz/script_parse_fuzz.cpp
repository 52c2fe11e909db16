// Feeds arbitrary bytes to the command-script reader. Besides crashes and
// memory errors: a refusal says why in one printable line naming the script
// line, and an accepted script holds only commands with words.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/script.h"
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::Script script;
  std::string error;
  if (!script.parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
    fuzz::requirePrintableLine(error);
    // "tumblo: script:12: ..." names the line.
    constexpr std::string_view kPrefix = "tumblo: script:";
    if (error.rfind(kPrefix, 0) != 0 || error.size() <= kPrefix.size() ||
        !std::isdigit(static_cast<unsigned char>(error[kPrefix.size()]))) {
      std::abort();
    }
    return 0;
  }
  int lastLine = 0;
  for (const app::Script::Command& c : script.commands()) {
    if (c.words.empty() || c.line <= lastLine) std::abort();
    lastLine = c.line;
  }
  return 0;
}
