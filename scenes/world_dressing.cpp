// The looks of the level's moving things: trucks, trailers and their wheels.
#include <string>

#include "engine/look/mesh_renderer.h"
#include "engine/look/texture.h"
#include "scenes/world_look.h"

namespace scenes {
namespace {

// Trailer models are drawn 9 m long and stretched to the level's length.
constexpr float kTrailerModelLength = 9.0f;

void hideRenderer(engine::Transform* t) {
  if (!t) return;
  if (auto* r = t->gameObject().getComponent<engine::MeshRenderer>()) r->setEnabled(false);
}

engine::GameObject& wheelModel(engine::Transform* parent, LookLibrary& look, bool dual, bool right) {
  engine::GameObject& w = look.place(dual ? drawn::kTwinWheel : drawn::kWheel, parent, glm::vec3(0.0f));
  // The wheel model's rim faces -x; the right side's is mirrored to face out.
  if (right) w.transform().setLocalScale({-1.0f, 1.0f, 1.0f});
  return w;
}

}  // namespace

std::shared_ptr<engine::Material> colourPaint(const std::string& name, const glm::vec3& colour, LookLibrary& look) {
  MaterialContent m;
  const auto base = look.content().materials.find(drawn::kPaintBase);
  if (base != look.content().materials.end()) m = base->second;
  m.color = colour;
  m.pattern = "solid";
  return makeMaterial(name, m);
}

// The physics builders' stand-in looks: boxes on the body, a cylinder
// ("Mesh") in each tyre. The tyres themselves keep following their wheels.
void dressTyres(engine::Transform* root, LookLibrary& look, int singleTyres) {
  for (int i = 0;; ++i) {
    engine::Transform* tyre = root->find("Tyre_" + std::to_string(i));
    if (!tyre) break;
    hideRenderer(tyre);
    hideRenderer(tyre->find("Mesh"));
    wheelModel(tyre, look, i >= singleTyres, tyre->localPosition().x > 0.0f);
  }
}

void dressTruck(engine::GameObject& root, const std::string& model, const std::shared_ptr<engine::Material>& paint,
                LookLibrary& look) {
  engine::Transform* t = &root.transform();
  // The body leans on its springs when the truck has a sprung part.
  engine::Transform* sprung = t->find("Sprung");
  engine::Transform* body = sprung ? sprung : t;
  hideRenderer(body->find("Body"));
  hideRenderer(body->find("Cab"));
  if (look.hasModel(model)) {
    addHeadlights(&look.place(model, body, glm::vec3(0.0f), 0.0f, 1.0f, paint).transform(), look, model);
  }
  dressTyres(t, look, 2);  // twin tyres behind the steering axle
}

void displayWheels(engine::Transform* truck, LookLibrary& look, const std::vector<float>& axles, float halfTrack,
                   bool allTwin, float height) {
  for (std::size_t a = 0; a < axles.size(); ++a) {
    for (float side : {-1.0f, 1.0f}) {
      engine::GameObject& hub = engine::GameObject::create("Tyre", truck);
      hub.transform().setLocalPosition({side * halfTrack, height, axles[a]});
      wheelModel(&hub.transform(), look, allTwin || a > 0, side > 0.0f);
    }
  }
}

std::string trailerModelOf(const LookLibrary& look, std::size_t level, const std::string& named) {
  if (!named.empty()) return named;
  const std::vector<std::string>& models = look.content().world.trailerModels;
  return models.empty() ? std::string() : models[level % models.size()];
}

void dressTrailer(engine::GameObject& trailer, const std::string& model, float length,
                  const std::shared_ptr<engine::Material>& paint, LookLibrary& look) {
  engine::Transform* t = &trailer.transform();
  if (look.hasModel(model)) {
    hideRenderer(t->find("Body"));
    engine::GameObject& body = look.place(model, t, glm::vec3(0.0f), 0.0f, 1.0f, paint);
    body.transform().setLocalScale({1.0f, 1.0f, length / kTrailerModelLength});
  }
  if (t->find("Tyre_0")) {
    dressTyres(t, look, 0);
  } else {
    // A copy that only shows: its wheels where a built trailer has them.
    const float rear = -(length * 0.5f - 1.2f);
    displayWheels(t, look, {rear + 1.3f, rear}, 1.0f, true);
  }
}

}  // namespace scenes
