#pragma once

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Image;

class Button : public Selectable {
 public:
  Event<> onClick;

  // What a tap does: raises onClick when the button is usable, otherwise
  // nothing. Returns whether it clicked.
  bool click();
  // The image drawn for the button (on the same object), if any.
  Image* image() const;
};

}  // namespace engine
