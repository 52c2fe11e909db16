/*
 * Builds the game's scenes in a throwaway runtime without waking them and reads out what their
 * objects are called. One reading gives full catalogs with paths, component kinds and button
 * bindings; a lighter one passes just names and parents to a callback. nameRecords() packs the
 * lighter reading into one string and visitNameRecords() plays it back through the same kind of
 * callbacks, so a check written against them works from either source without caring which. The
 * remaining functions print the catalogs or flatten them into sorted lists.
 */
#include "app/scene_catalog.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "app/inspect.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "scenes/game_scenes.h"

namespace app {

namespace {

// The builders of every scene, by name.
std::vector<std::pair<const char*, std::function<void(engine::Scene&)>>> builders(const scenes::GameAssets& assets,
                                                                                 scenes::SceneBuild how) {
  // The builders refer to the assets instead of copying them, so the list must not outlive them.
  // `how` is captured by value because it is a parameter and would be gone once this returns.
  return {
      {scenes::kStartScene, [&](engine::Scene& s) { scenes::buildStartScene(s, assets); }},
      {scenes::kMenuScene, [&](engine::Scene& s) { scenes::buildMenuScene(s, assets); }},
      {scenes::kLevelScene, [&, how](engine::Scene& s) { scenes::buildLevelScene(s, assets, how); }},
  };
}

// Builds every scene, one after the other as the game loads them, in a
// runtime of their own, and leaves each unwoken, as a load holds a scene
// before anything in it wakes (nothing in it runs, touches the store or the
// network, or moves an object to the kept scene); hands each to `read`.
void inScratch(const scenes::GameAssets& assets, scenes::SceneBuild how,
               const std::function<void(const char*, engine::Scene&)>& read) {
  // Lives as long as this call, and so do the scenes in it: `read` has to copy whatever it wants
  // to keep, names included.
  engine::Runtime scratch;
  // Swallows the scratch runtime's log, so building scenes just to read them prints nothing into
  // the real run.
  scratch.log().setSink([](engine::LogLevel, std::string_view) {});
  const auto all = builders(assets, how);
  for (int i = 0; i < static_cast<int>(all.size()); ++i) scratch.scenes().registerScene({all[i].first, i, all[i].second});
  for (const auto& [name, build] : all) {
    scratch.scenes().buildUnwoken(name);
    read(name, scratch.scenes().activeScene());
  }
}

// Each object of a scene with its path ("Canvas/Panel/Button"), parents first.
void walkPaths(engine::Scene& scene, const std::function<void(engine::GameObject&, const std::string&)>& visit) {
  // A std::function, since a lambda cannot call itself by name. Roots get an empty parent and so
  // no leading slash; below them each level adds "/" and its name. The walk goes depth first: a
  // child's whole branch comes before its next sibling.
  std::function<void(engine::Transform*, const std::string&)> walk = [&](engine::Transform* t,
                                                                        const std::string& parent) {
    engine::GameObject& o = t->gameObject();
    const std::string path = parent.empty() ? o.name() : parent + "/" + o.name();
    visit(o, path);
    for (engine::Transform* c : t->children()) walk(c, path);
  };
  const auto roots = scene.rootTransforms();
  for (engine::Transform* r : roots) walk(r, "");
}

// Whether an object is shown as its scene was built: it and every parent
// active (the scene itself is not woken).
bool activeAsBuilt(const engine::GameObject& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
    if (!t->gameObject().activeSelf()) return false;
  }
  return true;
}

// Lists an object once, but a binding once per listener that carries it, so two buttons sharing a
// binding give two rows with different paths. Listeners without a binding name are left out, as a
// script would have nothing to call them by.
SceneCatalog catalogOf(const char* name, engine::Scene& scene) {
  SceneCatalog out;
  out.scene = name;
  walkPaths(scene, [&](engine::GameObject& o, const std::string& path) {
    out.objects.push_back({path, o.name(), o.tag(), activeAsBuilt(o), objectKinds(o)});
    for (const engine::Button* b : o.getComponents<engine::Button>()) {
      for (const auto& l : b->onClick.listeners()) {
        if (!l.bindingName.empty()) out.bindings.push_back({l.bindingName, path});
      }
    }
  });
  return out;
}

}  // namespace

std::vector<SceneCatalog> buildSceneCatalogs(const scenes::GameAssets& assets) {
  std::vector<SceneCatalog> out;
  // Every object a script may name, the levels' things included.
  inScratch(assets, scenes::SceneBuild::Whole,
            [&](const char* name, engine::Scene& scene) { out.push_back(catalogOf(name, scene)); });
  return out;
}

// Calls `begin` for a scene before any `visit` of its names; buildSceneNames() and the record
// format both depend on that order.
void visitSceneNames(const scenes::GameAssets& assets, const std::function<void(std::string_view scene)>& begin,
                     const NameVisit& visit) {
  inScratch(assets, scenes::SceneBuild::AsLoaded, [&](const char* scene, engine::Scene& built) {
    begin(scene);
    // Parents before children; no paths are put together.
    std::vector<const engine::Transform*> todo(built.rootTransforms().begin(), built.rootTransforms().end());
    // The list grows while it is walked, so it goes by index: an insert may move the storage and
    // break an iterator. The order is level by level: roots A and B with C under A come as A, B,
    // C, where walkPaths() would give A, C, B.
    for (std::size_t i = 0; i < todo.size(); ++i) {
      const engine::Transform* t = todo[i];
      const engine::Transform* parent = t->parent();
      visit(scene, t->gameObject().name(), parent ? &parent->gameObject().name() : nullptr);
      todo.insert(todo.end(), t->children().begin(), t->children().end());
    }
  });
}

namespace {
// One record per scene and per object, each field ending in a NUL.
constexpr char kSceneRecord = 'S', kRootRecord = 'R', kChildRecord = 'C';
}  // namespace

// A scene Menu with a root Canvas and a child Play becomes "S" Menu, "R" Canvas, "C" Play Canvas,
// each name followed by a NUL and the child's own name before its parent's. The kind letter has no
// NUL after it. `error` must come in empty, as the result is judged by it alone.
bool nameRecords(const scenes::GameAssets& assets, std::string& records, std::string& error) {
  records.clear();
  const auto field = [&](std::string_view text) {
    // A NUL inside a name would read back as the end of the field and shift everything after it.
    // The first such name is reported; the visit still runs to its end, but the records are then
    // not fit for use.
    if (text.find('\0') != std::string_view::npos && error.empty()) {
      error = "a name holds a NUL byte: '" + std::string(text.substr(0, text.find('\0'))) + "...'";
    }
    records.append(text).push_back('\0');
  };
  visitSceneNames(
      assets,
      [&](std::string_view scene) {
        records.push_back(kSceneRecord);
        field(scene);
      },
      [&](std::string_view, const std::string& name, const std::string* parent) {
        records.push_back(parent ? kChildRecord : kRootRecord);
        field(name);
        if (parent) field(*parent);
      });
  return error.empty();
}

// Expects records as nameRecords() writes them. The three strings are reused from record to
// record, so the callbacks must copy what they keep.
void visitNameRecords(std::string_view records, const std::function<void(std::string_view scene)>& begin,
                      const NameVisit& visit) {
  std::string scene, name, parent;
  std::size_t at = 0;
  const auto field = [&](std::string& out) {
    // The last field may end with the data instead of a NUL: min() turns "not found" into the full
    // length, and `at` then lies past the end, which stops the loop.
    const std::size_t end = std::min(records.find('\0', at), records.size());
    out.assign(records.substr(at, end - at));
    at = end + 1;
  };
  while (at < records.size()) {
    const char kind = records[at++];
    if (kind == kSceneRecord) {
      field(scene);
      begin(scene);
    } else {
      // Reads in the order nameRecords() wrote: the name first, then the parent for a child. For a
      // root the parent string may still hold an older name, which is why null is passed instead.
      field(name);
      if (kind == kChildRecord) field(parent);
      visit(scene, name, kind == kChildRecord ? &parent : nullptr);
    }
  }
}

std::vector<SceneNames> buildSceneNames(const scenes::GameAssets& assets) {
  std::vector<SceneNames> out;
  visitSceneNames(
      assets, [&](std::string_view scene) { out.emplace_back().scene = scene; },
      [&](std::string_view, const std::string& name, const std::string* parent) {
        // Goes to the scene that `begin` added last. `plain` gets each object's name, `paired` the
        // nearest parent with it: Canvas/Panel/Button gives "Panel/Button", and a root gives no
        // pair. Repeated names are kept.
        out.back().plain.push_back(name);
        if (parent) out.back().paired.push_back(*parent + "/" + name);
      });
  return out;
}

// "scenes", "scene" and "all" print everything; any other text must match a scene's name exactly.
// False means nothing matched, so the caller can tell a wrong name from a scene with little in it.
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
    // A second pass over the objects, so a scene's tags come out together after its bindings.
    for (const auto& o : c.objects) {
      if (o.tag != "Untagged") std::fprintf(out, "%s  tag      %s  %s\n", scene, o.tag.c_str(), o.path.c_str());
    }
  }
  return any;
}

// Names and tags share one list, because a script may use either. The set sorts them and drops
// repeats, and "Untagged" is skipped as it marks objects without a tag.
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

// A binding used by several buttons or scenes appears once here; the catalogs keep where each one
// sits.
std::vector<std::string> catalogBindings(const std::vector<SceneCatalog>& catalogs) {
  std::set<std::string> names;
  for (const SceneCatalog& c : catalogs) {
    for (const auto& b : c.bindings) names.insert(b.name);
  }
  return {names.begin(), names.end()};
}

}  // namespace app
