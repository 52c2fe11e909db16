// The world around the level roots: environment and seasons, the trailers
// in their coupled poses, the cut scenes and the drive camera rig; and the
// small helpers the level builders share.
#include "engine/look/camera.h"
#include "engine/look/mesh_renderer.h"
#include "engine/look/particle_layer.h"
#include "engine/look/render_settings.h"
#include "engine/look/texture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/ManageSeasons_Gameplay.h"
#include "game/gameplay/Offset_Change.h"
#include "platform/timeline/playable_director.h"
#include "platform/vehicle/truck_builder.h"
#include "platform/vehicle/vehicle_camera.h"
#include "scenes/assets/game_assets.h"
#include "scenes/content/level_ground.h"
#include "scenes/level_parts.h"
#include "scenes/menu_widgets.h"
#include "scenes/on_first_show.h"
#include "scenes/world_look.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Transform;
// The truck's hull reaches this far behind its origin; the kingpin sits
// there and the trailer's front stays a metre clear of the hull.
constexpr float kTruckRear = 4.0f;
// trailerKingpin and coupledTrailerPosition both add this gap, one forward from the trailer's
// centre and one back from the truck, so it cancels out and the kingpin lands exactly kTruckRear
// behind the truck's origin. Change it here, never in just one of the two.
constexpr float kHitchGap = 1.0f;

// Weather layers start hidden; environment hands each to the seasons component, which holds the
// reference needed to show it.
GameObject& weatherLayer(const std::string& name, Transform* parent, engine::ParticleKind kind) {
  GameObject& o = GameObject::create(name, parent);
  o.addComponent<engine::ParticleLayer>(kind);
  o.setActive(false);
  return o;
}

// Everything here hangs under one root, so the reference given to the game manager at the end
// covers ground, river, seasons and weather together.
void environment(game::Game_Manager& gm, const GameplayContent& content, LookLibrary& look) {
  const WorldContent& world = look.content().world;
  GameObject& env = GameObject::create("Environmnt");
  Transform* e = &env.transform();
  // The box is one unit high and centred at -0.5, which puts its top face at y = 0.
  GameObject& ground = prop("Ground", e, engine::PrimitiveShape::Box, look.material(world.floorMaterial), {0, -0.5f, 0},
                            {1600.0f, 1.0f, 1600.0f});
  // prop adds only a renderer, so the collider has to be added here. It keeps working when the
  // renderer is switched off below, because the object itself stays active.
  ground.addComponent<engine::BoxCollider>();
  // Each level draws its own land over this floor, which only catches what leaves it.
  ground.getComponent<engine::MeshRenderer>()->setEnabled(false);
  // Lies 0.02 above the floor's top. It gets no collider, so the river is drawn but not solid.
  GameObject& river = prop("River", e, engine::PrimitiveShape::Plane, look.material(world.riverMaterial),
                           {0, 0.02f, 420.0f}, {1600.0f, 1.0f, 30.0f});
  river.addComponent<game::Offset_Change>();

  auto& seasons = GameObject::create("Seasons", e).addComponent<game::ManageSeasons_Gameplay>();
  seasons.SkyBoxSunny = skyPaint("sky_sunny", world.skies.sunny);
  seasons.SkyBoxRain = skyPaint("sky_rain", world.skies.rain);
  seasons.SkyBoxSnow = skyPaint("sky_snow", world.skies.snow);
  seasons.SkyBoxEvening = skyPaint("sky_evening", world.skies.evening);
  seasons.SkyBoxNight = skyPaint("sky_night", world.skies.night);
  seasons.RainParticles = weatherLayer("RainParticles", e, engine::ParticleKind::Rain);
  seasons.SnowParticles = weatherLayer("SnowParticles", e, engine::ParticleKind::Snow);
  seasons.NightParticles = weatherLayer("NightParticles", e, engine::ParticleKind::NightGlow);
  seasons.ChangeSeasonTime = content.seasonInterval;
  // The scene opens under the sunny sky. It is the same material object the seasons component
  // holds, not a copy, so a change to one shows in both.
  engine::RenderSettings::setSkybox(seasons.SkyBoxSunny);
  gm.Environmnt = env;
}

// Each level's trailer. Only the level being played couples its own, so a
// trailer's models (its body and tyres, which only show) are made when it
// is first shown; its body, wheels and hitch, which the flow reads while
// it is hidden, come with the scene.
void trailers(const GameplayContent& content, const ClipPtr& clunk, LookLibrary& look,
              std::vector<engine::Ref<GameObject>>& out, SceneBuild how) {
  // The root stays active while each trailer under it is hidden on its own, so one trailer can be
  // shown without touching the others.
  GameObject& root = GameObject::create("Trailers");
  for (std::size_t i = 0; i < content.levels.size(); ++i) {
    const LevelContent& level = content.levels[i];
    const float length = level.trailerLength;
    GameObject& t = GameObject::create("Trailer_" + std::to_string(i), &root.transform());
    t.setActive(false);
    auto& show = t.addComponent<OnFirstShow>();
    // The step back from the trailer point comes first and the ground is asked for second, so the
    // height belongs to the spot where the trailer stands, not to the truck's point ahead of it.
    t.transform().setPosition(onLevelGround(level, coupledTrailerPosition(level.trailerPoint, length)));
    t.transform().setRotation(headingRotation(level.trailerPoint.heading));
    // trailerSpec fills in the numbers only; paint and tyre need the look library and must be set
    // before buildTrailer reads the spec.
    vehicle::TrailerSpec spec = trailerSpec(content.trailerOf(level), length, level.trailerMass);
    spec.paint = colourPaint("trailer_" + std::to_string(i), level.trailerPaint, look);
    spec.tyre = look.material(look.content().world.tyreMaterial);
    vehicle::buildTrailer(t, spec).couplingClunk = clunk;
    // The scene's assets (the look library) outlive its objects.
    auto dress = [trailer = &t, model = trailerModelOf(look, i, level.trailerModel), length, paint = spec.paint,
                  &look] { dressTrailer(*trailer, model, length, paint, look); };
    // A whole build makes the models now and leaves the component's callback unset. Otherwise the
    // closure moves into OnFirstShow; it holds its own copies of model, length and paint, as the
    // loop's locals are gone by the time it runs, but only a pointer to the trailer.
    if (how == SceneBuild::Whole) {
      dress();
    } else {
      show.hidden = std::move(dress);
    }
    // One entry per level, in level order, so a trailer's place in the list is its level's index.
    // Skipping a level here would shift every later one.
    out.push_back(t);
  }
}

// Makes one cut scene per level, even when the level has no camera keys, so that CutScenesAll can
// be indexed by level.
void cutScenes(game::Game_Manager& gm, const GameplayContent& content) {
  GameObject& root = GameObject::create("CutScenes");
  for (std::size_t i = 0; i < content.levels.size(); ++i) {
    GameObject& cut = GameObject::create("CutScene_" + std::to_string(i), &root.transform());
    cut.setActive(false);
    auto& director = cut.addComponent<timeline::PlayableDirector>();
    GameObject& camera = GameObject::create("CutCamera", &cut.transform());
    // The drive camera's eye sets no depth and keeps the default; this one is given its own.
    camera.addComponent<engine::Camera>().setDepth(10.0f);
    auto& track = director.addTransformTrack(camera.transform());
    const LevelContent& level = content.levels[i];
    // Only the key's point goes through onLevelGround; its angles are used as the content gives
    // them. A level with no keys leaves the track empty.
    for (const CutKeyContent& k : level.cutScene) track.addKey(k.time, onLevelGround(level, k.at), k.euler);
    GameObject& skipCanvas = GameObject::create("SkipCanvas", &cut.transform());
    skipCanvas.addComponent<engine::Canvas>().setSortOrder(5);
    // The click handler keeps references to the manager and to this director, so both must live as
    // long as the button. The director sits on the cut scene's own object, above the button in the
    // hierarchy.
    MenuWidgets::button(
        "SkipButton", &skipCanvas.transform(), "Skip (ad)", {800, -450},
        [&gm, &director] { gm.SkipCutScene(&director); }, "SkipCutScene");
    gm.CutScenesAll.push_back(director);
  }
}

// Builds the rig as a chain, with the vehicle camera component on the rig, a pivot under it and
// the real camera under the pivot.
void driveCamera(game::Game_Manager& gm) {
  GameObject& rig = GameObject::create("Drive_camera");
  rig.addComponent<vehicle::VehicleCamera>();
  GameObject& pivot = GameObject::create("Pivot", &rig.transform());
  GameObject& eye = GameObject::create("Camera", &pivot.transform());
  eye.setTag(engine::Camera::kMainCameraTag);
  eye.addComponent<engine::Camera>();
  // Both effects are children of the rig, so they travel with it wherever it follows the truck.
  // They stay hidden until shown through the references given to the manager below.
  GameObject& checkpointFx = GameObject::create("CheckPointParticles", &rig.transform());
  checkpointFx.addComponent<engine::ParticleLayer>(engine::ParticleKind::Dust, 80.0f);
  checkpointFx.setActive(false);
  GameObject& finishFx = GameObject::create("FinishParticles", &rig.transform());
  finishFx.addComponent<engine::ParticleLayer>(engine::ParticleKind::Dust, 300.0f);
  finishFx.setActive(false);
  gm.Drive_camera = rig;
  gm.CheckPointParticles = checkpointFx;
  gm.FinishParticles = finishFx;
}

}  // namespace

glm::quat headingRotation(float degrees) { return engine::quatFromEuler({0.0f, degrees, 0.0f}); }

// A sky is a plain colour the renderer turns into a gradient.
std::shared_ptr<engine::Material> skyPaint(const std::string& name, const glm::vec3& colour) {
  // The colour goes on the material itself and no texture is set, unlike in paint.
  auto m = std::make_shared<engine::Material>(name);
  m->setColor(glm::vec4(colour, 1.0f));
  return m;
}

// Each call makes a new material. To share one between several props, keep the returned pointer,
// as the driver's head and hands do.
std::shared_ptr<engine::Material> paint(const std::string& name, const glm::vec3& colour) {
  // The colour lives in the texture; a white tint keeps the renderer's
  // colour times texture from darkening it twice.
  auto m = std::make_shared<engine::Material>(name);
  m->setColor(glm::vec4(1.0f));
  m->setMainTexture(
      engine::Texture::make(name, engine::TexturePattern::Solid, glm::vec4(colour, 1.0f)));
  return m;
}

// Position and scale are local, so a scaled parent would stretch its children too. No collider is
// added; a caller that needs something solid adds its own.
GameObject& prop(const std::string& name, Transform* parent, engine::PrimitiveShape shape,
                 std::shared_ptr<engine::Material> material, const glm::vec3& at,
                 const glm::vec3& scale) {
  GameObject& o = GameObject::create(name, parent);
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(scale);
  o.addComponent<engine::MeshRenderer>(shape, std::move(material));
  return o;
}

vehicle::TrailerSpec trailerSpec(const TrailerKindContent& kind, float length, float mass) {
  vehicle::TrailerSpec spec;
  spec.length = length;
  spec.mass = mass;
  spec.centreOfMassHeight = kind.centreOfMassHeight;
  spec.brakeTorque = kind.brakeTorque;
  spec.resistance = resistanceSpec(kind.resistance);
  spec.suspension = suspensionSpec(kind.suspension);
  spec.kingpin = trailerKingpin(length);
  return spec;
}

// In the trailer's own space, with its origin at mid-length and +Z towards the truck. A trailer 12
// long has its front at z = 6 and its kingpin at z = 7.
glm::vec3 trailerKingpin(float trailerLength) {
  return {0.0f, 0.0f, trailerLength * 0.5f + kHitchGap};
}

// Returns where the trailer's centre goes when the truck's origin is at the pose. With heading 0,
// the pose at z = 100 and a length of 12, the centre is at 100 - (4 + 1 + 6) = 89, and the kingpin
// at 89 + 7 = 96, which is 4 behind the truck. The height is the pose's own, as the heading only
// turns about the vertical.
glm::vec3 coupledTrailerPosition(const PoseContent& pose, float trailerLength) {
  const glm::vec3 back = headingRotation(pose.heading) * glm::vec3(0, 0, -1);
  return pose.at + back * (kTruckRear + kHitchGap + trailerLength * 0.5f);
}

// Fills trailerList, which buildLevelTrucks then hands to each truck, so this must run before it.
// Only the level roots and the trailers take `how`; the rest is built in full either way.
void buildLevelWorld(game::Game_Manager& gm, game::Checkpoint_Manager& checkpoints,
                     const GameAssets& assets, const LevelUi& ui,
                     std::vector<engine::Ref<GameObject>>& trailerList, SceneBuild how) {
  const GameplayContent& content = assets.content.gameplay;
  environment(gm, content, *assets.look);
  buildLevelRoots(gm, checkpoints, assets, ui, how);
  trailers(content, assets.audio.trucks.couplingClunk, *assets.look, trailerList, how);
  cutScenes(gm, content);
  driveCamera(gm);
}

}  // namespace scenes
