#pragma once

#include <filesystem>
#include <string>

namespace app {

// Draws level `level` (0-based) of the content file from above into a PNG:
// terrain shading, road, guard rails, trailer point, numbered checkpoints, finish, fatal
// obstacles, props, traffic paths and the route the autopilot drove,
// coloured by speed, with the level's time and limit in a legend. Returns
// an exit code; one line on stderr when it fails.
int writeLevelMap(const std::filesystem::path& contentFile, int level, const std::string& pngFile);

}  // namespace app
