#pragma once

#include <string>

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// A text entry. Setting its text from code raises nothing; typing (what the
// player does) raises onValueChanged, and finishing the edit onEndEdit.
class InputField : public Selectable {
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // 0 means no limit. Applies to the current text too.
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);

  // The player replaces the text by typing; only when usable.
  bool type(std::string text);
  // The player leaves the field (enter, focus lost); only when usable.
  bool endEdit();

 private:
  std::string limited(std::string text) const;

  std::string text_;
  int characterLimit_ = 0;
};

}  // namespace engine
