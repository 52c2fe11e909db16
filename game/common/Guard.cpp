/*
 * Checks indexes and objects before use, and logs instead of failing. The SetActive overloads
 * funnel into the GameObject one, so a missing child, transform or object ends in reportMissing. A
 * process-wide set of names limits repeated warnings, while a bad index is logged on every call.
 */
#include "game/common/Guard.h"

#include <set>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_reset.h"

namespace game {

namespace {
// "component.field" of every missing object already reported.
std::set<std::string>& reported() {
  // Built on first use, so it exists whatever order the statics of other files start in.
  static std::set<std::string> seen;
  return seen;
}
engine::ProcessResetEntry reset([] { reported().clear(); });

void reportMissing(const char* component, const char* field, bool active) {
  if (!field) return;
  const std::string who = component ? component : "scene";
  // insert returns false in second for a name already in the set, so a miss on show also silences
  // a later miss on hide.
  if (!reported().insert(who + "." + field).second) return;
  engine::Log::warning(who + ": no " + field + " to " + (active ? "show" : "hide"));
}
}  // namespace

bool Guard::Within(int index, std::size_t size) {
  // Negatives are ruled out before the cast to an unsigned type. With size 4, indexes 0 to 3 pass
  // and 4 fails; with size 0 none passes.
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

bool Guard::InRange(int index, std::size_t size, const char* component, const char* field) {
  if (Within(index, size)) return true;
  engine::Log::error(std::string(component) + ": index " + std::to_string(index) + " is outside " +
                     field + " (" + std::to_string(size) + " entries)");
  return false;
}

void Guard::SetActive(engine::GameObject* object, bool active, const char* component,
                      const char* field) {
  if (!object) return reportMissing(component, field, active);
  object->setActive(active);
}

void Guard::SetActive(engine::Transform* object, bool active, const char* component,
                      const char* field) {
  SetActive(object ? &object->gameObject() : nullptr, active, component, field);
}

void Guard::SetChildActive(engine::Transform* parent, int index, bool active, const char* component,
                           const char* field) {
  engine::Transform* child = parent ? parent->getChild(index) : nullptr;
  SetActive(child, active, component, field);
}

}  // namespace game
