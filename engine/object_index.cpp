#include "engine/object_index.h"

#include <algorithm>
#include <iterator>

#include "engine/game_object.h"

namespace engine {

void ObjectIndex::insert(Map& map, const std::string& key, GameObject& object) {
  map[key].push_back(&object);
}

void ObjectIndex::erase(Map& map, const std::string& key, GameObject& object) {
  const auto it = map.find(key);
  if (it == map.end()) return;
  // An object is listed once. Look from the newest: objects mostly go
  // newest first (a scene frees its objects so), which then costs nothing
  // rather than a walk over every object of that name or tag.
  auto& list = it->second;
  if (const auto at = std::find(list.rbegin(), list.rend(), &object); at != list.rend()) {
    list.erase(std::next(at).base());
  }
  if (list.empty()) map.erase(it);
}

const std::vector<GameObject*>& ObjectIndex::lookup(const Map& map, std::string_view key) {
  static const std::vector<GameObject*> kNone;
  const auto it = map.find(key);
  return it == map.end() ? kNone : it->second;
}

void ObjectIndex::add(GameObject& object) {
  insert(names_, object.name(), object);
  insert(tags_, object.tag(), object);
}

void ObjectIndex::remove(GameObject& object) {
  erase(names_, object.name(), object);
  erase(tags_, object.tag(), object);
}

void ObjectIndex::renamed(GameObject& object, const std::string& oldName) {
  erase(names_, oldName, object);
  insert(names_, object.name(), object);
}

void ObjectIndex::retagged(GameObject& object, const std::string& oldTag) {
  erase(tags_, oldTag, object);
  insert(tags_, object.tag(), object);
}

const std::vector<GameObject*>& ObjectIndex::withName(std::string_view name) const {
  return lookup(names_, name);
}

const std::vector<GameObject*>& ObjectIndex::withTag(std::string_view tag) const {
  return lookup(tags_, tag);
}

}  // namespace engine
