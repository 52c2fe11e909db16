#pragma once

#include <cstdlib>
#include <string_view>

// Checks shared by the fuzz targets. A failed one aborts, which the fuzzer
// records as a finding with the input that caused it.
namespace fuzz {

// A message the player or designer reads: one line, no control bytes that
// could move the cursor or recolour the terminal.
inline void requirePrintableLine(std::string_view line) {
  if (line.empty()) std::abort();
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
}

}  // namespace fuzz
