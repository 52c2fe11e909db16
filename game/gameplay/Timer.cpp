/*
 * Takes frame time off the remaining seconds while the shared TimeTicking flag is set, and fails
 * the level through Game_Manager when they run out. start() publishes the instance and sets the
 * flag; Vehicle_collision clears it at the finish, which freezes the count.
 */
#include "game/gameplay/Timer.h"

#include <algorithm>
#include <cmath>

#include "engine/process_reset.h"
#include "engine/time.h"
#include "game/gameplay/Game_Manager.h"

namespace game {

engine::Ref<Timer> Timer::Instance;
bool Timer::TimeTicking = false;

namespace {
engine::ProcessResetEntry reset([] {
  Timer::Instance.reset();
  Timer::TimeTicking = false;
});
}  // namespace

namespace {
// Round the total first: 59.6 s is "1:00", never "0:60".
long wholeSeconds(float seconds) { return std::max(0L, std::lround(seconds)); }

std::string formatWhole(long total) {
  // 65 gives "1:05" and 75 gives "1:15"; the zero is added only below ten seconds.
  const long secs = total % 60;
  return std::to_string(total / 60) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}
}  // namespace

std::string Timer::Format(float seconds) { return formatWhole(wholeSeconds(seconds)); }

void Timer::start() {
  Instance = this;
  TimeTicking = true;
}

void Timer::update() {
  if (totalTimeSec > 0.0f && TimeTicking) {
    totalTimeSec -= engine::Time::deltaTime();
    if (engine::Text* text = TimeText.get()) {
      const long whole = wholeSeconds(totalTimeSec);
      if (whole != shownWhole_) {
        shownWhole_ = whole;
        shown_ = formatWhole(whole);
      }
      if (text->text() != shown_) text->setText(shown_);
    }
  }
  // Stands outside the ticking branch, so a total that begins at zero fails the level on the first
  // update. TimeOver keeps it to one failure.
  if (totalTimeSec <= 0.0f && !TimeOver) {
    TimeOver = true;
    if (TimeText) TimeText->setText("Time Over");
    if (Game_Manager* gm = Game_Manager::_Instance.get()) gm->Faild_Fun();
  }
}

}  // namespace game
