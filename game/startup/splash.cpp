/*
 * Raises the static splash flag, saves a zero under the profile key, then starts a sequence that
 * waits two seconds and loads the menu scene. The flag outlives this scene; a process reset lowers
 * it.
 */
#include "game/startup/splash.h"

#include "engine/process_reset.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/store/prefs.h"
#include "game/common/PrefKeys.h"

namespace game {

bool splash::isfromsplash = false;

namespace {
engine::ProcessResetEntry reset([] { splash::isfromsplash = false; });
}  // namespace

void splash::start() {
  isfromsplash = true;
  // The profile panel is offered again on every launch.
  engine::Prefs::setInt(PrefKeys::Profilee, 0);
  engine::Prefs::save();
  startSequence("OpenMenu", OpenMenu());
}

engine::Sequence splash::OpenMenu() {
  co_await engine::waitSeconds(2.0);
  engine::Runtime::current().scenes().load("Main_Menu");
}

}  // namespace game
