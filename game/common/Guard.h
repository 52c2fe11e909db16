#pragma once

#include <cstddef>
#include <vector>

#include "engine/ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The checks every component makes on designer-set data: an index into one
// of its lists, an object it shows or hides. A failed check does nothing
// and logs one line naming the component and the field, never a crash.
struct Guard {
  // Whether `index` is a position in a list of `size` entries (no log).
  static bool Within(int index, std::size_t size);

  // Whether `index` is inside the list `field` of `component`; outside,
  // logs "component: index i is outside field (n entries)".
  static bool InRange(int index, std::size_t size, const char* component, const char* field);
  template <class T>
  static bool InRange(const std::vector<T>& items, int index, const char* component,
                      const char* field) {
    return InRange(index, items.size(), component, field);
  }

  // Shows or hides `object`. A missing object is skipped; when `field`
  // names it, the first miss of that component and field logs one warning
  // (a screen that keeps asking does not flood the log). A null `field`
  // marks an object the scene may leave out.
  static void SetActive(engine::GameObject* object, bool active, const char* component = nullptr,
                        const char* field = nullptr);
  static void SetActive(engine::Transform* object, bool active, const char* component = nullptr,
                        const char* field = nullptr);
  template <class T>
  static void SetActive(const engine::Ref<T>& object, bool active, const char* component = nullptr,
                        const char* field = nullptr) {
    SetActive(object.get(), active, component, field);
  }
  // The same for child `index` of `parent`.
  static void SetChildActive(engine::Transform* parent, int index, bool active,
                             const char* component = nullptr, const char* field = nullptr);
};

}  // namespace game
