/*
 * Checks the look components through their public calls: renderers sharing or copying materials,
 * the choice of main camera, the sky setting, particle rates and meshes built on demand. Tests
 * that create objects, or read the sky or main camera, first construct a Runtime on the stack, so
 * that state ends with the test's scope. The material tests compare pointers as well as colours,
 * because sharing and copying can look alike until one side changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/look/camera.h"
#include "engine/look/material.h"
#include "engine/look/mesh_renderer.h"
#include "engine/look/particle_layer.h"
#include "engine/look/render_settings.h"
#include "engine/runtime.h"

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveShape;

namespace {

TEST(LookMaterial, InstanceCopiesTheSharedMaterialOnFirstUse) {
  engine::Runtime rt;
  auto paint = std::make_shared<Material>("Paint");
  paint->setColor({1, 1, 1, 1});
  auto& a = GameObject::create("BodyA").addComponent<MeshRenderer>(PrimitiveShape::Box, paint);
  auto& b = GameObject::create("BodyB").addComponent<MeshRenderer>(PrimitiveShape::Box, paint);

  // This call makes the copy, so the red set next stays with BodyA while `paint` and BodyB remain
  // white.
  Material& own = a.material();
  own.setColor({1, 0, 0, 1});
  EXPECT_TRUE(a.hasInstance());
  EXPECT_NE(a.sharedMaterial(), paint);
  EXPECT_EQ(&a.material(), &own);  // one copy per renderer
  EXPECT_EQ(paint->color(), glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(b.sharedMaterial(), paint);

  paint->setColor({0, 0, 1, 1});  // the shared one still reaches B
  EXPECT_EQ(b.sharedMaterial()->color(), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(a.material().color(), glm::vec4(1, 0, 0, 1));

  // Assigning a shared material drops the renderer's own copy, and the red goes with it.
  a.setSharedMaterial(paint);
  EXPECT_FALSE(a.hasInstance());
  EXPECT_EQ(a.sharedMaterial(), paint);
}

TEST(LookMaterial, TextureOffsetRoundTripsPerProperty) {
  Material m;
  EXPECT_EQ(m.textureOffset("_MainTex"), glm::vec2(0.0f));
  EXPECT_EQ(m.textureScale("_MainTex"), glm::vec2(1.0f));
  EXPECT_EQ(m.mainTexture(), nullptr);
  // Offsets are kept per property name, so the second call must leave the first at 0.25.
  m.setTextureOffset("_MainTex", {0.25f, 0.0f});
  m.setTextureOffset("_DetailTex", {0.0f, 3.0f});
  EXPECT_EQ(m.getTextureOffset("_MainTex"), glm::vec2(0.25f, 0.0f));
  EXPECT_EQ(m.mainTextureOffset(), glm::vec2(0.25f, 0.0f));
  EXPECT_EQ(m.textureOffset("_DetailTex"), glm::vec2(0.0f, 3.0f));

  auto stripes = engine::Texture::make("Stripes", engine::TexturePattern::Stripes, {1, 0, 0, 1});
  m.setTexture("_MainTex", stripes);
  EXPECT_EQ(m.mainTexture(), stripes);
  EXPECT_EQ(m.mainTextureOffset(), glm::vec2(0.25f, 0.0f));  // setting the texture keeps it
  EXPECT_EQ(stripes->sample({0.01f, 0.5f}), glm::vec4(1, 0, 0, 1));
  // With u at 0.01 the first colour is read; at 0.135 the sample has crossed into the next stripe.
  EXPECT_EQ(stripes->sample({1.0f / 8.0f + 0.01f, 0.5f}), stripes->secondColor);
}

TEST(LookCamera, MainIsTheDeepestTaggedEnabledCamera) {
  engine::Runtime rt;
  EXPECT_EQ(engine::Camera::main(), nullptr);
  auto& menu = GameObject::create("MenuCam").addComponent<engine::Camera>();
  menu.setDepth(5.0f);
  EXPECT_EQ(engine::Camera::main(), &menu);  // nothing tagged: the deepest

  GameObject& driveObject = GameObject::create("Drive_camera");
  driveObject.setTag("MainCamera");
  auto& drive = driveObject.addComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), &drive);
  drive.setEnabled(false);
  EXPECT_EQ(engine::Camera::main(), &menu);
  drive.setEnabled(true);
  // The component itself is enabled again here, so only its inactive object rules it out.
  driveObject.setActive(false);
  EXPECT_EQ(engine::Camera::main(), &menu);

  // Out-of-range angles are clamped rather than refused: 500 becomes 179.
  drive.setFieldOfView(500.0f);
  EXPECT_FLOAT_EQ(drive.fieldOfView(), 179.0f);
}

TEST(LookRenderSettings, SkyIsPerRuntime) {
  // Held outside both runtimes, so the null read at the end cannot come from the material having
  // been freed.
  auto rain = std::make_shared<Material>("SkyBoxRain");
  {
    engine::Runtime rt;
    EXPECT_EQ(engine::RenderSettings::skybox(), nullptr);
    engine::RenderSettings::setSkybox(rain);
    EXPECT_EQ(engine::RenderSettings::skybox(), rain);
  }
  engine::Runtime fresh;
  EXPECT_EQ(engine::RenderSettings::skybox(), nullptr);
}

TEST(LookParticleLayer, RateNeverNegative) {
  engine::Runtime rt;
  auto& snow = GameObject::create("SnowParticles")
                   .addComponent<engine::ParticleLayer>(engine::ParticleKind::Snow);
  snow.setRate(-5.0f);
  EXPECT_FLOAT_EQ(snow.rate(), 0.0f);
  EXPECT_EQ(snow.kind(), engine::ParticleKind::Snow);
}

}  // namespace

TEST(LookMeshRenderer, ARecipeIsMadeOnceWhenTheMeshIsFirstAskedFor) {
  engine::Runtime rt;
  auto& r = GameObject::create("Wall").addComponent<MeshRenderer>();
  int made = 0;
  r.setMeshRecipe([&made] {
    ++made;
    auto mesh = std::make_shared<engine::Mesh>();
    // The count goes into the name, so a second build would show as Wall_2 on the later reads.
    mesh->name = "Wall_" + std::to_string(made);
    return std::shared_ptr<const engine::Mesh>(std::move(mesh));
  });
  EXPECT_EQ(made, 0);
  ASSERT_NE(r.mesh(), nullptr);
  EXPECT_EQ(r.mesh()->name, "Wall_1");
  EXPECT_EQ(made, 1);

  // A mesh set outright replaces a recipe not yet made, and the reverse.
  int other = 0;
  // Never asked for before setMesh replaces it, so `other` must stay 0.
  r.setMeshRecipe([&other] {
    ++other;
    return std::shared_ptr<const engine::Mesh>(std::make_shared<engine::Mesh>());
  });
  auto fixed = std::make_shared<engine::Mesh>();
  r.setMesh(fixed);
  EXPECT_EQ(r.mesh(), fixed);
  EXPECT_EQ(other, 0);
  // Clearing the mesh must not revive the replaced recipe, which would return a non-null mesh
  // here.
  r.setMesh(std::shared_ptr<const engine::Mesh>());
  EXPECT_EQ(r.mesh(), nullptr);  // back to the primitive
}
