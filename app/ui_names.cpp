#include "app/ui_names.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>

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

// Every scene's names, from a walk of them (the builds', or their records').
using SceneWalk = std::function<void(const std::function<void(std::string_view)>&, const NameVisit&)>;

ObjectNames objectNames(const SceneWalk& walk) {
  ObjectNames out;
  std::set<std::string> plain, paired;
  walk([](std::string_view) {},
       [&](std::string_view, const std::string& name, const std::string* parent) {
         plain.insert(name);
         if (parent) paired.insert(*parent + "/" + name);
       });
  out.known = plain;
  out.known.insert(paired.begin(), paired.end());
  out.plain.assign(plain.begin(), plain.end());
  out.paired.assign(paired.begin(), paired.end());
  return out;
}

// The skin's object names not yet met as the scenes are walked. A name is an
// object's own or "Parent/Name"; only objects whose name follows a '/' in
// some wanted name have their pair put together.
class WantedNames {
 public:
  explicit WantedNames(const nlohmann::json& ui) {
    for (const char* table : {"widgets", "places"}) {
      const auto it = ui.find(table);
      if (it == ui.end() || !it->is_object()) continue;
      for (const auto& item : it->items()) {
        const std::string& key = item.key();
        missing_.insert(key);
        for (std::size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1)) {
          tails_.insert(key.substr(slash + 1));
        }
      }
    }
  }
  void see(const std::string& name, const std::string* parent) {
    if (missing_.empty()) return;
    missing_.erase(name);
    if (parent && tails_.count(name)) missing_.erase(*parent + "/" + name);
  }
  bool allMet() const { return missing_.empty(); }

 private:
  std::unordered_set<std::string> missing_, tails_;
};

// The word at `key` of an entry, when it is a string, must be one of `words`.
void checkWord(const nlohmann::json& entry, const char* key, const std::string& path,
               const std::vector<std::string>& words, std::vector<std::string>& errors) {
  const auto it = entry.is_object() ? entry.find(key) : entry.end();
  if (!entry.is_object() || it == entry.end() || !it->is_string()) return;
  const std::string word = it->get<std::string>();
  if (std::find(words.begin(), words.end(), word) != words.end()) return;
  errors.push_back(printable(path + "." + key + ": no " + key + " '" + word + "'; the front end knows " +
                             quotedList(nearestNames(word, words, words.size()))));
}

template <class List, class Name>
std::vector<std::string> wordsOf(const List& list, Name name) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(name(entry));
  return out;
}

void checkWords(const nlohmann::json& ui, std::vector<std::string>& errors) {
  const auto plain = [](const char* w) { return std::string(w); };
  const std::vector<std::string> styles = wordsOf(kWidgetStyles, plain);
  const std::vector<std::string> roles = wordsOf(kWidgetRoles, plain);
  const std::vector<std::string> anchors = wordsOf(kAnchors, [](const AnchorName& a) { return std::string(a.name); });
  if (const auto it = ui.find("widgets"); it != ui.end() && it->is_object()) {
    for (const auto& item : it->items()) {
      checkWord(item.value(), "style", "ui.widgets." + item.key(), styles, errors);
      checkWord(item.value(), "role", "ui.widgets." + item.key(), roles, errors);
    }
  }
  for (const char* table : {"places", "hud"}) {
    const auto it = ui.find(table);
    if (it == ui.end() || !it->is_object()) continue;
    for (const auto& item : it->items()) {
      checkWord(item.value(), "anchor", "ui." + std::string(table) + "." + item.key(), anchors, errors);
    }
  }
}

}  // namespace

namespace {

// The scenes as the skin may dress them: every optional part built.
scenes::GameAssets withEveryPart(const scenes::GameAssets& assets) {
  scenes::GameAssets everything = assets;
  everything.content.ads.testPanel = true;
  return everything;
}

}  // namespace

bool skinNameRecords(const scenes::GameAssets& assets, std::string& records, std::string& error) {
  return nameRecords(withEveryPart(assets), records, error);
}

std::vector<std::string> checkUiNames(const scenes::GameAssets& assets, std::string_view known) {
  std::vector<std::string> errors;
  if (!assets.content.ui || !assets.content.ui->is_object()) return errors;
  const nlohmann::json& ui = *assets.content.ui;
  std::optional<scenes::GameAssets> everything;
  const SceneWalk walk = [&](const std::function<void(std::string_view)>& begin, const NameVisit& visit) {
    if (!known.empty()) return visitNameRecords(known, begin, visit);
    if (!everything) everything = withEveryPart(assets);
    visitSceneNames(*everything, begin, visit);
  };
  WantedNames wanted(ui);
  std::vector<std::string> scenes;
  walk([&](std::string_view scene) { scenes.emplace_back(scene); },
       [&](std::string_view, const std::string& name, const std::string* parent) { wanted.see(name, parent); });
  if (!wanted.allMet()) {
    // Only now the scenes' every name, for the nearest to each unknown one.
    const ObjectNames objects = objectNames(walk);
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
  }
  if (const auto it = ui.find("screens"); it != ui.end() && it->is_object()) {
    for (const auto& item : it->items()) {
      if (std::find(scenes.begin(), scenes.end(), item.key()) != scenes.end()) continue;
      errors.push_back(printable("ui.screens." + item.key() + ": no scene '" + item.key() + "'; nearest: " +
                                 quotedList(nearestNames(item.key(), scenes))));
    }
  }
  checkWords(ui, errors);
  return errors;
}

}  // namespace app
