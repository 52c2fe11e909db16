#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/assets/game_assets.h"

namespace app {

// What a scene holds as it is built from the content, before anything in
// it runs: the names a script can use.
struct SceneCatalog {
  struct Object {
    std::string path;  // "Canvas/Panel/Button"
    std::string name;
    std::string tag;
    bool active = true;  // as built; the game shows and hides objects later
    std::vector<std::string> kinds;
  };
  struct Binding {
    std::string name;  // "Main_Menu_Buttons:start"
    std::string objectPath;
  };
  std::string scene;
  std::vector<Object> objects;
  std::vector<Binding> bindings;
};

// Builds every scene of the game in a runtime of its own, one after the
// other, and lists what each holds. Runs before a game's runtime exists or
// after it is gone (a runtime resets the process's shared state).
std::vector<SceneCatalog> buildSceneCatalogs(const scenes::GameAssets& assets);

// What each scene's objects are called, built the same way: every object's
// name, and "Parent/Name" for each object with a parent. Lighter than the
// catalogs (no kinds, tags or bindings), for checking names against.
struct SceneNames {
  std::string scene;
  std::vector<std::string> plain, paired;
};
std::vector<SceneNames> buildSceneNames(const scenes::GameAssets& assets);
// The same builds without keeping anything: `begin` with each scene's name,
// then `visit` with each of its objects' names and its parent's (none for a
// root), parents first. The names last for the call only.
using NameVisit = std::function<void(std::string_view scene, const std::string& name, const std::string* parent)>;
void visitSceneNames(const scenes::GameAssets& assets, const std::function<void(std::string_view scene)>& begin,
                     const NameVisit& visit);

// The same names kept as one string of records, in the order the builds meet
// them, to be read back without building (`visitNameRecords` calls `begin`
// and `visit` exactly as the builds did). False, with `error`, when a name
// holds a byte the records cannot carry (a NUL).
bool nameRecords(const scenes::GameAssets& assets, std::string& records, std::string& error);
void visitNameRecords(std::string_view records, const std::function<void(std::string_view scene)>& begin,
                      const NameVisit& visit);

// Prints the catalogs, one line per object, binding and tag, each line
// starting with its scene: "Main_Menu  binding  Main_Menu_Buttons:start  Canvas/...".
// `which` is a scene name, or "scenes" (also "scene", "all") for every one;
// false when no scene has that name.
bool printCatalogs(const std::vector<SceneCatalog>& catalogs, const std::string& which, std::FILE* out);

// Every object name and tag (or every binding) of the catalogs, sorted, for
// checks and suggestions.
std::vector<std::string> catalogObjectNames(const std::vector<SceneCatalog>& catalogs);
std::vector<std::string> catalogBindings(const std::vector<SceneCatalog>& catalogs);

}  // namespace app
