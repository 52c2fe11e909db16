// The solids of the mesh builder are closed, face outwards and have the
// size they were asked for, under any placing transform.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/look/mesh_builder.h"
#include "engine/look/model.h"

namespace {

constexpr float kPi = 3.14159265f;

// Signed volume by the divergence theorem: positive only when every
// triangle winds counter-clockwise seen from outside.
double volume(const engine::Mesh& m) {
  double v = 0.0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::dvec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                     c = m.vertices[m.indices[i + 2]].position;
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

// Share of triangles whose stored normals agree with their winding.
double agreeingNormals(const engine::Mesh& m) {
  int agree = 0, total = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-9f) continue;  // a lathe's pole
    ++total;
    if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f) ++agree;
  }
  return total ? static_cast<double>(agree) / total : 0.0;
}

struct SolidCase {
  const char* name;
  std::function<void(engine::MeshBuilder&)> build;
  double expectedVolume;
  double tolerance;  // relative
};

class SolidTest : public ::testing::TestWithParam<SolidCase> {};

TEST_P(SolidTest, IsClosedFacesOutwardsAndHasItsVolume) {
  const SolidCase& c = GetParam();
  // Plain, moved and turned, and mirrored: the winding must survive each.
  const glm::mat4 placings[] = {
      glm::mat4(1.0f),
      glm::rotate(glm::translate(glm::mat4(1.0f), {3, -2, 5}), 0.7f, glm::normalize(glm::vec3(1, 2, 0.5f))),
      glm::scale(glm::mat4(1.0f), {-1, 1, 1})};
  for (const glm::mat4& placing : placings) {
    engine::MeshBuilder b;
    b.setTransform(placing);
    c.build(b);
    const engine::Mesh m = b.take();
    ASSERT_FALSE(m.empty()) << c.name;
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
    EXPECT_NEAR(volume(m), c.expectedVolume, c.expectedVolume * c.tolerance) << c.name;
    EXPECT_GT(agreeingNormals(m), 0.99) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Solids, SolidTest,
    ::testing::Values(
        SolidCase{"box", [](engine::MeshBuilder& b) { b.box({2, 3, 4}); }, 24.0, 1e-4},
        // Core, face slabs, quarter-round edges and ball corners of a 2 m cube, r = 0.5.
        SolidCase{"rounded box", [](engine::MeshBuilder& b) { b.roundedBox({2, 2, 2}, 0.5f, 6); },
                  1.0 + 3.0 + kPi * 0.25 * 3.0 + 4.0 / 3.0 * kPi * 0.125, 0.02},
        SolidCase{"cylinder", [](engine::MeshBuilder& b) { b.cylinder(1.0f, 2.0f, 64); }, 2.0 * kPi, 0.01},
        SolidCase{"sphere", [](engine::MeshBuilder& b) { b.sphere(1.0f, 48); }, 4.0 / 3.0 * kPi, 0.02},
        // An L-shaped outline, concave, given clockwise: 3 units of area, 2 deep.
        SolidCase{"extrusion",
                  [](engine::MeshBuilder& b) { b.extrude({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 2.0f); },
                  6.0, 1e-4},
        // A cone turned from its profile: base, slope to the tip.
        SolidCase{"lathe", [](engine::MeshBuilder& b) { b.lathe({{0, 0}, {1, 0}, {0, 3}}, 64); }, kPi, 0.01}),
    [](const ::testing::TestParamInfo<SolidCase>& i) {
      std::string n = i.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST(MeshBuilderTest, GridFollowsItsHeightsWithUpwardNormals) {
  engine::MeshBuilder b;
  b.grid({10, 10}, {10, 10}, {2, 2}, [](float x, float) { return x * 0.5f; });
  const engine::Mesh m = b.take();
  ASSERT_EQ(m.vertices.size(), 121u);
  EXPECT_EQ(m.triangleCount(), 200u);
  for (const auto& v : m.vertices) {
    EXPECT_NEAR(v.position.y, v.position.x * 0.5f, 1e-5f);
    // The slope rises along x: the normal leans back against it.
    EXPECT_NEAR(v.normal.x, -0.5f / std::sqrt(1.25f), 1e-4f);
    EXPECT_GT(v.normal.y, 0.8f);
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 2.0f);
  }
  EXPECT_GT(agreeingNormals(m), 0.99);
}

TEST(MeshBuilderTest, RoundedBoxKeepsItsSizeAndCapsAnOversizedRadius) {
  engine::MeshBuilder b;
  b.roundedBox({2, 1, 4}, 5.0f, 3);
  const engine::Mesh m = b.take();
  EXPECT_NEAR(m.boundsMax().x - m.boundsMin().x, 2.0f, 1e-4f);
  EXPECT_NEAR(m.boundsMax().y - m.boundsMin().y, 1.0f, 1e-4f);
  EXPECT_NEAR(m.boundsMax().z - m.boundsMin().z, 4.0f, 1e-4f);
}

TEST(ModelTest, PartsMergePerMaterialAndMirroredPartsAppearOnBothSides) {
  engine::ModelDescription d;
  d.name = "test";
  engine::ModelPart light;
  light.shape = engine::PartShape::Box;
  light.material = "lamp";
  light.position = {1.0f, 0.5f, 2.0f};
  light.size = glm::vec3(0.2f);
  light.mirrorX = true;
  engine::ModelPart body;
  body.shape = engine::PartShape::RoundedBox;
  body.material = "paint";
  body.size = {2, 1, 4};
  engine::ModelPart side = body;
  side.shape = engine::PartShape::Extrude;
  side.profile = {{0, 0}, {1, 0}, {1, 1}};
  side.size = {0.5f, 1, 1};
  d.parts = {light, body, side};
  const engine::Model model = engine::buildModel(d);
  ASSERT_EQ(model.pieces.size(), 2u);
  EXPECT_EQ(model.pieces[0].material, "lamp");
  EXPECT_EQ(model.pieces[1].material, "paint");
  const engine::Mesh& lamps = *model.pieces[0].mesh;
  EXPECT_EQ(lamps.triangleCount(), 24u);  // two boxes
  EXPECT_NEAR(lamps.boundsMin().x, -1.1f, 1e-5f);
  EXPECT_NEAR(lamps.boundsMax().x, 1.1f, 1e-5f);
  EXPECT_GT(volume(lamps), 0.0);
  // The extrusion's outline is a side view: forward along z, pushed across x.
  const engine::Mesh& paint = *model.pieces[1].mesh;
  EXPECT_NEAR(paint.boundsMax().z, 2.0f, 1e-4f);
  EXPECT_GT(volume(paint), 0.0);
}

TEST(ModelTest, AMeshIsMadeWhenFirstAskedForOnceAndCopiesShareIt) {
  int made = 0;
  const engine::KeptMesh kept([&made] {
    ++made;
    engine::MeshBuilder b;
    b.box(glm::vec3(1.0f));
    return std::shared_ptr<const engine::Mesh>(std::make_shared<engine::Mesh>(b.take()));
  });
  const engine::KeptMesh copy = kept;
  EXPECT_EQ(made, 0);
  const std::shared_ptr<const engine::Mesh> first = copy.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->triangleCount(), 12u);
  EXPECT_EQ(kept.get(), first);
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(engine::KeptMesh());
}

TEST(ModelTest, AMaterialWhosePartsMakeNothingHoldsNoPieceAndTheOthersAreMadeWhenAskedFor) {
  engine::ModelPart nothing;  // a lathe of one point and an outline of two turn out no triangles
  nothing.shape = engine::PartShape::Lathe;
  nothing.material = "ghost";
  nothing.profile = {{1, 0}};
  engine::ModelPart flat = nothing;
  flat.shape = engine::PartShape::Extrude;
  flat.profile = {{0, 0}, {1, 0}};
  engine::ModelPart box;
  box.material = "paint";
  engine::ModelPart bowl = nothing;  // a lathe that does make triangles
  bowl.material = "glass";
  bowl.profile = {{0, 0}, {1, 0.5f}, {1, 1}};
  engine::ModelDescription d;
  d.name = "test";
  d.parts = {nothing, box, flat, bowl, nothing};
  const engine::Model model = engine::buildModel(d);
  ASSERT_EQ(model.pieces.size(), 2u);
  EXPECT_EQ(model.pieces[0].material, "paint");
  EXPECT_EQ(model.pieces[1].material, "glass");
  EXPECT_EQ(model.pieces[0].mesh->triangleCount(), 12u);
  EXPECT_EQ(model.pieces[0].mesh->name, "test/paint");
  EXPECT_GT(model.pieces[1].mesh->triangleCount(), 0u);
  EXPECT_EQ(model.triangleCount(), model.pieces[0].mesh->triangleCount() + model.pieces[1].mesh->triangleCount());
}

}  // namespace
