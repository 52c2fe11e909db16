#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/runner.h"

namespace app {

// A run's outcome as JSON, for the soak report: the levels autoplay played
// (null for a script), the ad network's counts by format, rewards earned
// against offered, the paid events' sum, and the exit code.
nlohmann::ordered_json runSummary(const Runner& runner, const Autoplay* autoplay, int exitCode);

// Writes it whole (a temporary file renamed over the target); false with
// one line in *error when it cannot.
bool writeJsonFile(const std::string& path, const nlohmann::ordered_json& json, std::string* error);

}  // namespace app
