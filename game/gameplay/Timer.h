#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace game {

// Counts the level's time limit down on screen and fails the level at zero.
class Timer : public engine::Behaviour {
 public:
  static engine::Ref<Timer> Instance;
  static bool TimeTicking;

  float totalTimeSec = 60.0f;
  engine::Ref<engine::Text> TimeText;
  bool TimeOver = false;

  void start() override;
  void update() override;

  // "m:ss" of the time left, from the whole seconds it rounds to.
  static std::string Format(float seconds);

 private:
  // The whole seconds last formatted and their text: the clock reads the
  // same for sixty frames, so it is written again only when it changes (or
  // when something else wrote the text).
  long shownWhole_ = -1;
  std::string shown_;
};

}  // namespace game
