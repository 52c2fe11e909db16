#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Where the player's data lives, first match wins:
//   the --data-dir value, $TUMBLO_DATA_DIR, $XDG_DATA_HOME/tumblo,
//   $HOME/.local/share/tumblo (home from the user database when HOME is unset).
// Empty values count as unset; a relative XDG_DATA_HOME is ignored, as the XDG
// rules say. The result is absolute, or empty when no home can be found.
std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDataDir);

}  // namespace engine
