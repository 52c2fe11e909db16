/*
 * Keeps a list of entries, each pairing a kind of pointer event with the listeners for it.
 * Listeners are bound through entry, and raise runs those whose kind matches.
 */
#include "engine/ui/event_trigger.h"

#include "engine/game_object.h"

namespace engine {

const char* toString(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::PointerEnter:
      return "PointerEnter";
    case PointerEventKind::PointerExit:
      return "PointerExit";
    case PointerEventKind::PointerDown:
      return "PointerDown";
    case PointerEventKind::PointerUp:
      return "PointerUp";
    case PointerEventKind::PointerClick:
      return "PointerClick";
    case PointerEventKind::BeginDrag:
      return "BeginDrag";
    case PointerEventKind::Drag:
      return "Drag";
    case PointerEventKind::EndDrag:
      return "EndDrag";
    case PointerEventKind::Select:
      return "Select";
    case PointerEventKind::Deselect:
      return "Deselect";
    case PointerEventKind::Submit:
      return "Submit";
    case PointerEventKind::Cancel:
      return "Cancel";
  }
  return "?";
}

// Creates an empty entry on first use, so a caller can bind at once; hasEntry asks without
// creating.
Event<const PointerEventData&>& EventTrigger::entry(PointerEventKind kind) {
  for (Entry& e : entries_) {
    if (e.kind == kind) return e.callback;
  }
  return entries_.emplace_back(Entry{kind, {}}).callback;
}

bool EventTrigger::hasEntry(PointerEventKind kind) const {
  for (const Entry& e : entries_) {
    if (e.kind == kind) return true;
  }
  return false;
}

// True means the trigger was active and enabled, not that a listener ran.
bool EventTrigger::raise(PointerEventKind kind, const PointerEventData& data) {
  if (!gameObject().activeInHierarchy() || !enabled()) return false;
  // Goes by index because a listener may call entry and grow the list during the loop.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].kind == kind) entries_[i].callback.invoke(data);
  }
  return true;
}

}  // namespace engine
