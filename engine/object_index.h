#pragma once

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
  void add(GameObject& object);
  void remove(GameObject& object);
  void renamed(GameObject& object, const std::string& oldName);
  void retagged(GameObject& object, const std::string& oldTag);

  const std::vector<GameObject*>& withName(std::string_view name) const;
  const std::vector<GameObject*>& withTag(std::string_view tag) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>>;
  static void insert(Map& map, const std::string& key, GameObject& object);
  static void erase(Map& map, const std::string& key, GameObject& object);
  static const std::vector<GameObject*>& lookup(const Map& map, std::string_view key);

  Map names_;
  Map tags_;
};

}  // namespace engine
