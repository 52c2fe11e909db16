#pragma once

#include <deque>

#include <glm/glm.hpp>

#include "engine/behaviour.h"
#include "engine/ui/event.h"

namespace engine {

enum class PointerEventKind {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  BeginDrag,
  Drag,
  EndDrag,
  Select,
  Deselect,
  Submit,
  Cancel,
};

const char* toString(PointerEventKind kind);

// What the pointer did, passed to the entries' callbacks.
struct PointerEventData {
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  int button = 0;
};

// Pointer events of one UI element routed to callback lists by kind (a
// press-and-hold brake pedal binds PointerDown and PointerUp).
class EventTrigger : public Behaviour {
 public:
  struct Entry {
    PointerEventKind kind;
    Event<const PointerEventData&> callback;
  };

  // The entry for this kind, created on first use.
  Event<const PointerEventData&>& entry(PointerEventKind kind);
  const std::deque<Entry>& entries() const { return entries_; }
  bool hasEntry(PointerEventKind kind) const;

  // Raises the entries of this kind as the pointer would: only while the
  // object is active and the component enabled. Returns whether it did.
  bool raise(PointerEventKind kind, const PointerEventData& data = {});

 private:
  // A deque keeps entry references valid while callbacks add new kinds.
  std::deque<Entry> entries_;
};

}  // namespace engine
