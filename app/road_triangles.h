#pragma once

#include <array>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace app {

// One triangle of a mesh seen from above: its corners' world x and z.
using GroundTriangle = std::array<glm::vec2, 3>;

// Every triangle of the meshes on `root` and below it, flattened onto the
// ground: what a map from above draws of the road, whatever its heights.
std::vector<GroundTriangle> groundTriangles(engine::GameObject& root);

// The guard rails' colliders under `rails` (the level's "GuardRails"), each
// a thin box seen from above as the line from one end to the other (x, z).
std::vector<std::pair<glm::vec2, glm::vec2>> railLines(const engine::GameObject& rails);

}  // namespace app
