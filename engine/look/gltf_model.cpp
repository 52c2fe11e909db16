/*
 * Loads a glTF file through tinygltf and flattens its node hierarchy into a Model made of separate
 * triangle pieces. loadGltfModel parses the file and picks the root nodes; Reader then walks down
 * from each root, multiplying matrices on the way, and bakes the result into the vertices of each
 * triangle primitive it meets. A failure at any depth writes its reason to *error and returns
 * false up the whole chain, and the loader then puts the file name in front. The error pointer
 * must not be null.
 */
#include "engine/look/gltf_model.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <tiny_gltf.h>

#include "engine/look/mesh_builder.h"

namespace engine {
namespace {

// The `size` bytes of element i of an accessor; null when the data does not
// hold them (a short or malformed buffer is a bad file, not a crash).
const unsigned char* elementAt(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, std::size_t size) {
  // tinygltf marks an absent buffer view with -1, so an accessor without one counts as unreadable
  // here.
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return nullptr;
  const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return nullptr;
  const std::vector<unsigned char>& data = m.buffers[view.buffer].data;
  // The stride is the view's own when vertex data is interleaved, otherwise the packed element
  // size; tinygltf answers -1 for a combination it finds invalid.
  const int stride = a.ByteStride(view);
  if (stride <= 0) return nullptr;
  const std::size_t at = view.byteOffset + a.byteOffset + i * static_cast<std::size_t>(stride);
  // Testing `at` first keeps data.size() - at from wrapping below zero. With 100 bytes, at = 96
  // and size = 12, only 4 bytes remain, so the element is refused.
  if (at > data.size() || size > data.size() - at) return nullptr;
  return data.data() + at;
}

// Reads element i of a float accessor of n components.
bool readFloats(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, int n, float* out) {
  // Attributes stored as normalized integers are refused, not converted.
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
  const std::size_t size = static_cast<std::size_t>(n) * sizeof(float);
  const unsigned char* p = elementAt(m, a, i, size);
  if (!p) return false;
  // The bytes carry no alignment guarantee for float, so they are copied instead of being read
  // through a cast pointer.
  std::memcpy(out, p, size);
  return true;
}

// Widens an 8, 16 or 32 bit index to 32 bits; a component type outside those three fails.
bool readIndex(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, std::uint32_t* out) {
  std::size_t size = 0;
  switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
    default: return false;
  }
  const unsigned char* p = elementAt(m, a, i, size);
  if (!p) return false;
  if (size == 1) {
    *out = *p;
  } else if (size == 2) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    *out = v;
  } else {
    std::memcpy(out, p, 4);
  }
  return true;
}

// A node carries either a full matrix or optional translation, rotation and scale. The parts are
// multiplied as T * R * S, so a point is scaled first and moved last.
glm::mat4 nodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    // glTF and glm both store matrices column by column, so the 16 values copy straight across.
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
    return m;
  }
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3) {
    m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  }
  if (n.rotation.size() == 4) {
    // glTF orders a quaternion x, y, z, w while this glm constructor takes w first, hence element
    // 3 in front.
    const glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
    m *= glm::mat4_cast(q);
  }
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Holds references to the parsed file and the model being filled, so both must outlive it.
struct Reader {
  const tinygltf::Model& gltf;
  Model& out;
  std::string* error;
  int depth = 0;

  // Adds one piece to the model. True also covers a primitive that was skipped; false abandons the
  // whole file.
  bool primitive(const tinygltf::Primitive& prim, const glm::mat4& world, const std::string& meshName) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) return true;  // lines and points carry no surface
    const auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end() || pos->second < 0 ||
        pos->second >= static_cast<int>(gltf.accessors.size())) {
      *error = "mesh '" + meshName + "' has a primitive without positions";
      return false;
    }
    const tinygltf::Accessor& positions = gltf.accessors[pos->second];
    // Both stay null when the attribute is missing or its accessor number is out of range. Missing
    // normals are then computed from the faces, and missing uvs keep the vertex default of 0.
    const tinygltf::Accessor* normals = nullptr;
    const tinygltf::Accessor* uvs = nullptr;
    if (auto it = prim.attributes.find("NORMAL");
        it != prim.attributes.end() && it->second >= 0 && it->second < static_cast<int>(gltf.accessors.size())) {
      normals = &gltf.accessors[it->second];
    }
    if (auto it = prim.attributes.find("TEXCOORD_0");
        it != prim.attributes.end() && it->second >= 0 && it->second < static_cast<int>(gltf.accessors.size())) {
      uvs = &gltf.accessors[it->second];
    }
    Mesh local;
    local.vertices.resize(positions.count);
    for (std::size_t i = 0; i < positions.count; ++i) {
      MeshVertex& v = local.vertices[i];
      if (!readFloats(gltf, positions, i, 3, glm::value_ptr(v.position)) ||
          (normals && !readFloats(gltf, *normals, i, 3, glm::value_ptr(v.normal))) ||
          (uvs && !readFloats(gltf, *uvs, i, 2, glm::value_ptr(v.uv)))) {
        *error = "mesh '" + meshName + "': vertex data runs past its buffer";
        return false;
      }
    }
    if (prim.indices >= 0) {
      if (prim.indices >= static_cast<int>(gltf.accessors.size())) {
        *error = "mesh '" + meshName + "': no such index accessor";
        return false;
      }
      const tinygltf::Accessor& idx = gltf.accessors[prim.indices];
      local.indices.resize(idx.count);
      for (std::size_t i = 0; i < idx.count; ++i) {
        // Rejecting an index past the vertices here is what lets faceNormals() and
        // MeshBuilder::append() look vertices up without a check of their own.
        if (!readIndex(gltf, idx, i, &local.indices[i]) || local.indices[i] >= local.vertices.size()) {
          *error = "mesh '" + meshName + "': an index is unreadable or past the vertices";
          return false;
        }
      }
    } else {
      // Without an index accessor, consecutive vertices form the triangles: 0, 1, 2, then 3, 4, 5.
      for (std::uint32_t i = 0; i < positions.count; ++i) local.indices.push_back(i);
    }
    // Drops a trailing partial triangle: 8 indices become 8 / 3 * 3 = 6.
    local.indices.resize(local.indices.size() / 3 * 3);
    // Must come before the append below, which transforms the normals together with the positions.
    if (!normals) faceNormals(local);

    // glTF is right-handed with the asset facing +Z; mirroring x keeps its
    // front facing +Z here and its left on the left.
    MeshBuilder b;
    // The mirror stands on the left, so it acts after the node's placement. It flips the sign of
    // the determinant, which MeshBuilder reads to decide whether to swap the winding, so triangles
    // remain counter-clockwise from outside even if the node mirrors too.
    b.setTransform(glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) * world);
    b.append(local);
    Model::Piece piece;
    // White remains when there is no usable material or base colour.
    piece.color = glm::vec4(1.0f);
    if (prim.material >= 0 && prim.material < static_cast<int>(gltf.materials.size())) {
      const tinygltf::Material& mat = gltf.materials[prim.material];
      piece.material = mat.name;
      const auto& c = mat.pbrMetallicRoughness.baseColorFactor;
      if (c.size() == 4) piece.color = glm::vec4(c[0], c[1], c[2], c[3]);
    }
    // The mesh is named while it can still be changed; from the next step on it is shared as
    // const.
    auto mesh = std::make_shared<Mesh>(b.take());
    mesh->name = meshName;
    piece.mesh = KeptMesh(std::shared_ptr<const Mesh>(std::move(mesh)));
    out.pieces.push_back(std::move(piece));
    return true;
  }

  // Gives each vertex the normalised sum of the normals of the triangles using it. The cross
  // product is as long as twice the triangle's area, so large faces weigh more: legs of 1 and 1
  // give length 1, legs of 2 and 2 give 4.
  static void faceNormals(Mesh& m) {
    // Vertices start out with an upward normal, which would otherwise tilt the sums.
    for (MeshVertex& v : m.vertices) v.normal = glm::vec3(0.0f);
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      MeshVertex& a = m.vertices[m.indices[i]];
      MeshVertex& b = m.vertices[m.indices[i + 1]];
      MeshVertex& c = m.vertices[m.indices[i + 2]];
      const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += n;
      b.normal += n;
      c.normal += n;
    }
    for (MeshVertex& v : m.vertices) {
      const float len = glm::length(v.normal);
      // A vertex used by no triangle, or only by ones without area, gets an upward normal in place
      // of a division by zero.
      v.normal = len > 1e-12f ? v.normal / len : glm::vec3(0, 1, 0);
    }
  }

  bool node(int index, const glm::mat4& parent) {
    // A node graph may be cyclic in a broken file; glTF allows no deep trees.
    if (index < 0 || index >= static_cast<int>(gltf.nodes.size()) || depth > 64) {
      *error = "the node hierarchy is broken (node " + std::to_string(index) + ")";
      return false;
    }
    const tinygltf::Node& n = gltf.nodes[index];
    // The parent's matrix goes on the left, so the node's own transform acts first.
    const glm::mat4 world = parent * nodeMatrix(n);
    if (n.mesh >= 0) {
      if (n.mesh >= static_cast<int>(gltf.meshes.size())) {
        *error = "node " + std::to_string(index) + " names no mesh";
        return false;
      }
      const tinygltf::Mesh& mesh = gltf.meshes[n.mesh];
      for (const tinygltf::Primitive& p : mesh.primitives) {
        if (!primitive(p, world, mesh.name)) return false;
      }
    }
    // Counts the ancestors of the node being read. Roots are at 0 and depth 64 is still accepted,
    // so a cycle ends with an error at 65. An early return leaves the count raised, which does no
    // harm because the load is given up.
    ++depth;
    for (int child : n.children) {
      if (!node(child, world)) return false;
    }
    --depth;
    return true;
  }
};

}  // namespace

std::optional<Model> loadGltfModel(const std::filesystem::path& file, std::string* error) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model gltf;
  std::string err, warn;
  const bool binary = file.extension() == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&gltf, &err, &warn, file.string())
                         : loader.LoadASCIIFromFile(&gltf, &err, &warn, file.string());
  if (!ok) {
    *error = file.string() + ": " + (err.empty() ? "not a glTF 2.0 file" : err);
    while (!error->empty() && error->back() == '\n') error->pop_back();
    return std::nullopt;
  }
  Model model;
  model.name = file.stem().string();
  Reader reader{gltf, model, error};
  std::vector<int> roots;
  if (!gltf.scenes.empty()) {
    // A default scene that is absent or out of range falls back to the first scene.
    const int scene = gltf.defaultScene >= 0 && gltf.defaultScene < static_cast<int>(gltf.scenes.size())
                          ? gltf.defaultScene
                          : 0;
    roots = gltf.scenes[scene].nodes;
  } else {
    for (int i = 0; i < static_cast<int>(gltf.nodes.size()); ++i) roots.push_back(i);
  }
  for (int r : roots) {
    // Loading is all or nothing: one bad node discards the pieces already read.
    if (!reader.node(r, glm::mat4(1.0f))) {
      *error = file.string() + ": " + *error;
      return std::nullopt;
    }
  }
  if (model.empty()) {
    *error = file.string() + ": no triangles to draw";
    return std::nullopt;
  }
  return model;
}

}  // namespace engine
