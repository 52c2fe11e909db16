#include "engine/object_index.h"

#include <algorithm>
#include <iterator>

#include "engine/game_object.h"

namespace engine {

namespace {
// Sweeps stay rare: never for a handful, else only once half the lists are empty.
constexpr std::size_t kEmptyListsBeforeSweep = 64;
}  // namespace

ObjectIndex::List* ObjectIndex::insert(Map& map, const std::string& key, GameObject& object) {
  auto [at, made] = map.try_emplace(key);
  List& list = at->second;
  if (!made && list.empty()) --emptyLists_;
  list.push_back(&object);
  return &list;
}

void ObjectIndex::erase(List*& list, GameObject& object) {
  if (!list) return;
  // An object is listed once. Look from the newest: objects mostly go
  // newest first (a scene frees its objects so), which then costs nothing
  // rather than a walk over every object of that name or tag.
  if (const auto at = std::find(list->rbegin(), list->rend(), &object); at != list->rend()) {
    list->erase(std::next(at).base());
  }
  if (list->empty()) ++emptyLists_;
  list = nullptr;
}

void ObjectIndex::dropEmptyLists() {
  if (emptyLists_ < kEmptyListsBeforeSweep || 2 * emptyLists_ < names_.size() + tags_.size()) return;
  const auto empty = [](const Map::value_type& entry) { return entry.second.empty(); };
  std::erase_if(names_, empty);
  std::erase_if(tags_, empty);
  emptyLists_ = 0;
}

const ObjectIndex::List& ObjectIndex::lookup(const Map& map, std::string_view key) {
  static const List kNone;
  const auto it = map.find(key);
  return it == map.end() ? kNone : it->second;
}

void ObjectIndex::add(GameObject& object, Listing& listing) {
  listing.name = insert(names_, object.name(), object);
  listing.tag = insert(tags_, object.tag(), object);
}

void ObjectIndex::remove(GameObject& object, Listing& listing) {
  erase(listing.name, object);
  erase(listing.tag, object);
  dropEmptyLists();
}

void ObjectIndex::renamed(GameObject& object, Listing& listing) {
  erase(listing.name, object);
  listing.name = insert(names_, object.name(), object);
  dropEmptyLists();
}

void ObjectIndex::retagged(GameObject& object, Listing& listing) {
  erase(listing.tag, object);
  listing.tag = insert(tags_, object.tag(), object);
  dropEmptyLists();
}

const ObjectIndex::List& ObjectIndex::withName(std::string_view name) const {
  return lookup(names_, name);
}

const ObjectIndex::List& ObjectIndex::withTag(std::string_view tag) const {
  return lookup(tags_, tag);
}

}  // namespace engine
