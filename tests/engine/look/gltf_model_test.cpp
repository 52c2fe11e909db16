// glTF files written here: a cube under a moved node with its material, and
// files that must fail with a reason rather than crash.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/look/gltf_model.h"
#include "support/temp_dir.h"

namespace {

using tumblo::test::TempDir;

std::string base64(const std::vector<unsigned char>& data) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    unsigned v = data[i] << 16;
    if (i + 1 < data.size()) v |= data[i + 1] << 8;
    if (i + 2 < data.size()) v |= data[i + 2];
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < data.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

template <class T>
void put(std::vector<unsigned char>& out, T v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

// One right-handed triangle facing +Z (towards a viewer in front of the
// asset), with 16-bit indices, under a node moved by `translation`.
std::string triangleFile(float tx, int badIndex = -1) {
  std::vector<unsigned char> buffer;
  for (float v : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) put(buffer, v);
  for (std::uint16_t i : {std::uint16_t(0), std::uint16_t(1), std::uint16_t(badIndex >= 0 ? badIndex : 2)}) {
    put(buffer, i);
  }
  put(buffer, std::uint16_t(0));  // pad to 4 bytes
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"translation": [)" + std::to_string(tx) + R"(, 0, 0], "children": [1]}, {"mesh": 0}],
    "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
    "materials": [{"name": "red_paint", "pbrMetallicRoughness": {"baseColorFactor": [0.8, 0.1, 0.05, 1.0]}}],
    "buffers": [{"byteLength": )" + std::to_string(buffer.size()) +
         R"(, "uri": "data:application/octet-stream;base64,)" + base64(buffer) + R"("}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
      {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

std::filesystem::path write(const TempDir& dir, const std::string& name, const std::string& text) {
  const auto path = dir.path() / name;
  std::ofstream(path) << text;
  return path;
}

TEST(GltfModelTest, ReadsTrianglesThroughTheNodeTreeWithTheMaterialsColour) {
  TempDir dir("tumblo-gltf");
  std::string error;
  const auto model = engine::loadGltfModel(write(dir, "tri.gltf", triangleFile(2.0f)), &error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->pieces.size(), 1u);
  const engine::Model::Piece& p = model->pieces[0];
  EXPECT_EQ(p.material, "red_paint");
  EXPECT_FLOAT_EQ(p.color.r, 0.8f);
  EXPECT_FLOAT_EQ(p.color.g, 0.1f);
  ASSERT_EQ(p.mesh->vertices.size(), 3u);
  ASSERT_EQ(p.mesh->triangleCount(), 1u);
  // The parent node's move applies, and x is mirrored into the game's
  // left-handed space: the asset's +x (its left) lands at -x.
  EXPECT_NEAR(p.mesh->boundsMin().x, -3.0f, 1e-5f);
  EXPECT_NEAR(p.mesh->boundsMax().x, -2.0f, 1e-5f);
  EXPECT_NEAR(p.mesh->boundsMax().y, 1.0f, 1e-5f);
  // No normals in the file: made from the faces, and still facing +Z.
  for (const auto& v : p.mesh->vertices) EXPECT_NEAR(v.normal.z, 1.0f, 1e-5f);
  const auto& m = *p.mesh;
  const glm::vec3 face = glm::cross(m.vertices[m.indices[1]].position - m.vertices[m.indices[0]].position,
                                    m.vertices[m.indices[2]].position - m.vertices[m.indices[0]].position);
  EXPECT_GT(face.z, 0.0f) << "the winding turns over with the mirror";
}

TEST(GltfModelTest, UnusableFilesFailWithTheirReason) {
  TempDir dir("tumblo-gltf");
  struct Case {
    const char* file;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.gltf", "", "missing.gltf"},
      {"garbage.gltf", "this is no json", "garbage.gltf"},
      {"badindex.gltf", triangleFile(0.0f, 7), "past the vertices"},
      {"empty.gltf", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}]})", "no triangles"},
  };
  for (const Case& c : cases) {
    const auto path = std::string(c.file) == "missing.gltf" ? dir.path() / c.file : write(dir, c.file, c.text);
    std::string error;
    EXPECT_FALSE(engine::loadGltfModel(path, &error)) << c.file;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
  }
}

}  // namespace
