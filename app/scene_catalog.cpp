#include "app/scene_catalog.h"

#include <functional>
#include <set>

#include "app/inspect.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "scenes/game_scenes.h"

namespace app {

namespace {

SceneCatalog catalogOf(const std::string& name, const std::function<void(engine::Scene&)>& build) {
  engine::Runtime scratch;
  scratch.log().setSink([](engine::LogLevel, std::string_view) {});
  engine::Scene& scene = scratch.scenes().activeScene();
  // Built but never woken: nothing in it runs, touches the store or the network.
  build(scene);
  SceneCatalog out;
  out.scene = name;
  std::function<void(engine::Transform*, const std::string&)> walk = [&](engine::Transform* t,
                                                                        const std::string& parent) {
    engine::GameObject& o = t->gameObject();
    const std::string path = parent.empty() ? o.name() : parent + "/" + o.name();
    out.objects.push_back({path, o.name(), o.tag(), o.activeInHierarchy(), objectKinds(o)});
    for (const engine::Button* b : o.getComponents<engine::Button>()) {
      for (const auto& l : b->onClick.listeners()) {
        if (!l.bindingName.empty()) out.bindings.push_back({l.bindingName, path});
      }
    }
    for (engine::Transform* c : t->children()) walk(c, path);
  };
  const auto roots = scene.rootTransforms();
  for (engine::Transform* r : roots) walk(r, "");
  return out;
}

}  // namespace

std::vector<SceneCatalog> buildSceneCatalogs(const scenes::GameAssets& assets) {
  return {
      catalogOf(scenes::kStartScene, [&](engine::Scene& s) { scenes::buildStartScene(s, assets); }),
      catalogOf(scenes::kMenuScene, [&](engine::Scene& s) { scenes::buildMenuScene(s, assets); }),
      catalogOf(scenes::kLevelScene, [&](engine::Scene& s) { scenes::buildLevelScene(s, assets); }),
  };
}

bool printCatalogs(const std::vector<SceneCatalog>& catalogs, const std::string& which, std::FILE* out) {
  const bool all = which == "scenes" || which == "scene" || which == "all";
  bool any = false;
  for (const SceneCatalog& c : catalogs) {
    if (!all && c.scene != which) continue;
    any = true;
    const char* scene = c.scene.c_str();
    for (const auto& o : c.objects) {
      std::string kinds;
      for (const auto& k : o.kinds) kinds += (kinds.empty() ? "" : ",") + k;
      std::fprintf(out, "%s  object   %s  %s%s\n", scene, o.path.c_str(), kinds.empty() ? "-" : kinds.c_str(),
                   o.active ? "" : "  (inactive)");
    }
    for (const auto& b : c.bindings) {
      std::fprintf(out, "%s  binding  %s  %s\n", scene, b.name.c_str(), b.objectPath.c_str());
    }
    for (const auto& o : c.objects) {
      if (o.tag != "Untagged") std::fprintf(out, "%s  tag      %s  %s\n", scene, o.tag.c_str(), o.path.c_str());
    }
  }
  return any;
}

std::vector<std::string> catalogObjectNames(const std::vector<SceneCatalog>& catalogs) {
  std::set<std::string> names;
  for (const SceneCatalog& c : catalogs) {
    for (const auto& o : c.objects) {
      names.insert(o.name);
      if (o.tag != "Untagged") names.insert(o.tag);
    }
  }
  return {names.begin(), names.end()};
}

std::vector<std::string> catalogBindings(const std::vector<SceneCatalog>& catalogs) {
  std::set<std::string> names;
  for (const SceneCatalog& c : catalogs) {
    for (const auto& b : c.bindings) names.insert(b.name);
  }
  return {names.begin(), names.end()};
}

}  // namespace app
