#pragma once

#include <string_view>

namespace app {

// The names the skin check judges by (`skinNameRecords`), worked out when the
// game was built, for the content file it ships with, and kept only when the
// skin check passes on them: a launch on that very file (byte for byte) needs
// no skin check, reads the content from its packed form
// (`scenes::packContent`) rather than the text, and its levels' lands (their
// heights and rails) rather than working them out.
struct ShippedSceneNames {
  std::string_view content;  // the content file's bytes the names were built from
  std::string_view records;  // empty: none worked out (a cross build, or a skin the check refuses)
  std::string_view packed;   // the content those bytes read to, packed; empty with no records
  std::string_view lands;    // its levels' heights and rails (scenes::packLands); empty with no records
};

// Made by tumblo_names_tool as the game is built; only the programs that link
// tumblo_shipped_names define it.
extern const ShippedSceneNames kShippedSceneNames;

}  // namespace app
