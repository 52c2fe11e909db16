#pragma once

#include <string>
#include <vector>

namespace app {

// The candidates closest to `name` by edit distance (case ignored), nearest
// first, at most `count` of them; for "did you mean" lines.
std::vector<std::string> nearestNames(const std::string& name, const std::vector<std::string>& candidates,
                                      std::size_t count = 3);

// "'a', 'b', 'c'" for a message.
std::string quotedList(const std::vector<std::string>& names);

// Text as it can be echoed on a terminal: control bytes become \xNN, as in
// every report of the runtime.
std::string printable(const std::string& text);

}  // namespace app
