#include "game/gameplay/Timer.h"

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

std::string Timer::Format(float seconds) {
  // Round the total first: 59.6 s is "1:00", never "0:60".
  const long total = std::max(0L, std::lround(seconds));
  const long secs = total % 60;
  return std::to_string(total / 60) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

void Timer::start() {
  Instance = this;
  TimeTicking = true;
}

void Timer::update() {
  if (totalTimeSec > 0.0f && TimeTicking) {
    totalTimeSec -= engine::Time::deltaTime();
    if (TimeText) TimeText->setText(Format(totalTimeSec));
  }
  if (totalTimeSec <= 0.0f && !TimeOver) {
    TimeOver = true;
    if (TimeText) TimeText->setText("Time Over");
    if (Game_Manager* gm = Game_Manager::_Instance.get()) gm->Faild_Fun();
  }
}

}  // namespace game
