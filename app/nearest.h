#pragma once

#include <string>
#include <vector>

#include "scenes/content/nearest_names.h"

namespace app {

// The content's nearest-name finder serves the runner's lines too.
using scenes::nearestNames;

// "'a', 'b', 'c'" for a message.
std::string quotedList(const std::vector<std::string>& names);

// Text as it can be echoed on a terminal: control bytes become \xNN, as in
// every report of the runtime.
std::string printable(const std::string& text);

}  // namespace app
