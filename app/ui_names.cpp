#include "app/ui_names.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "app/nearest.h"

namespace app {

namespace {

// What a skin's key can name: an object by its name, or by its parent's and
// its own ("Main_Menu_Panel/Start"), as the front end looks them up.
struct ObjectNames {
  std::set<std::string> known;
  std::vector<std::string> plain, paired;
};

ObjectNames objectNames(const std::vector<SceneCatalog>& catalogs) {
  ObjectNames out;
  std::set<std::string> plain, paired;
  for (const SceneCatalog& c : catalogs) {
    for (const SceneCatalog::Object& o : c.objects) {
      plain.insert(o.name);
      const std::size_t slash = o.path.rfind('/');
      if (slash == std::string::npos) continue;
      const std::size_t parent = o.path.rfind('/', slash - 1);
      paired.insert(o.path.substr(parent == std::string::npos ? 0 : parent + 1));
    }
  }
  out.known = plain;
  out.known.insert(paired.begin(), paired.end());
  out.plain.assign(plain.begin(), plain.end());
  out.paired.assign(paired.begin(), paired.end());
  return out;
}

}  // namespace

std::vector<std::string> checkUiNames(const scenes::GameAssets& assets) {
  std::vector<std::string> errors;
  if (!assets.content.ui || !assets.content.ui->is_object()) return errors;
  const nlohmann::json& ui = *assets.content.ui;
  scenes::GameAssets everything = assets;
  everything.content.ads.testPanel = true;
  const std::vector<SceneCatalog> catalogs = buildSceneCatalogs(everything);
  const ObjectNames objects = objectNames(catalogs);
  for (const char* table : {"widgets", "places"}) {
    const auto it = ui.find(table);
    if (it == ui.end() || !it->is_object()) continue;
    for (const auto& item : it->items()) {
      const std::string& key = item.key();
      if (objects.known.count(key)) continue;
      const bool pair = key.find('/') != std::string::npos;
      errors.push_back(printable("ui." + std::string(table) + "." + key + ": no object '" + key +
                                 "' in the scenes; nearest: " +
                                 quotedList(nearestNames(key, pair ? objects.paired : objects.plain))));
    }
  }
  if (const auto it = ui.find("screens"); it != ui.end() && it->is_object()) {
    std::vector<std::string> scenes;
    for (const SceneCatalog& c : catalogs) scenes.push_back(c.scene);
    for (const auto& item : it->items()) {
      if (std::find(scenes.begin(), scenes.end(), item.key()) != scenes.end()) continue;
      errors.push_back(printable("ui.screens." + item.key() + ": no scene '" + item.key() + "'; nearest: " +
                                 quotedList(nearestNames(item.key(), scenes))));
    }
  }
  return errors;
}

}  // namespace app
