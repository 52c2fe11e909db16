#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

// Objects by name and by tag, kept in step with creation, renaming,
// retagging and destruction, so lookups need not walk every scene.
// Each list is in creation order; callers order by hierarchy themselves.
class ObjectIndex {
 public:
  using List = std::vector<GameObject*>;
  // The two lists an object is on, kept in the object: forgetting it then
  // needs no lookup by name or tag, which a scene's thousands of objects
  // would each pay when the scene goes.
  struct Listing {
    List* name = nullptr;
    List* tag = nullptr;
  };

  void add(GameObject& object, Listing& listing);
  void remove(GameObject& object, Listing& listing);
  // After the object's name or tag changed.
  void renamed(GameObject& object, Listing& listing);
  void retagged(GameObject& object, Listing& listing);

  const List& withName(std::string_view name) const;
  const List& withTag(std::string_view tag) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Lists live in the map's nodes, which stay put as the map grows, so the
  // objects' pointers to them hold until a list is dropped; only empty ones
  // are, and no object points at those.
  using Map = std::unordered_map<std::string, List, Hash, std::equal_to<>>;
  List* insert(Map& map, const std::string& key, GameObject& object);
  void erase(List*& list, GameObject& object);
  void dropEmptyLists();
  static const List& lookup(const Map& map, std::string_view key);

  Map names_;
  Map tags_;
  // Lists left empty stay until they outnumber the rest (then one sweep
  // drops them), so a name that comes back finds its list again.
  std::size_t emptyLists_ = 0;
};

}  // namespace engine
