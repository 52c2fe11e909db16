#pragma once

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged only when the state changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  // What a tap does: flips the state when usable. Returns whether it did.
  bool click();

 private:
  bool isOn_ = true;
};

}  // namespace engine
