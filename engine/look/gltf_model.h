#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/look/model.h"

namespace engine {

// Reads the triangles of a glTF 2.0 file (.gltf with its buffers, or .glb)
// into a model: one piece per primitive, placed by the node hierarchy of
// the default scene, named by its material and coloured by its base colour.
// Empty with the reason in *error when the file cannot be used.
std::optional<Model> loadGltfModel(const std::filesystem::path& file, std::string* error);

}  // namespace engine
