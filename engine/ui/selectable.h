#pragma once

#include "engine/behaviour.h"

namespace engine {

// Base of the widgets a player can use (button, toggle, slider, input field).
// A widget reacts to the player only while its object is active in the
// hierarchy, the component is enabled and it is interactable; code may still
// set its values at any time.
class Selectable : public Behaviour {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }
  bool usable() const;

 private:
  bool interactable_ = true;
};

}  // namespace engine
