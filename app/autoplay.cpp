#include "app/autoplay.h"

#include <cstdio>

#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/store/pref_store.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "game/common/PrefKeys.h"
#include "game/menu/Main_Menu.h"
#include "platform/adsdk/sdk.h"
#include "platform/analytics/service.h"

namespace app {

namespace {
// Generous bounds on the run's clock; a level has its own time limit.
constexpr double kMenuWait = 30.0;
constexpr double kCutSceneWait = 90.0;
constexpr int kAttemptsPerLevel = 3;

int points() { return engine::Prefs::getInt(game::PrefKeys::Points); }
}  // namespace

Autoplay::Autoplay(Runner& runner, std::uint64_t seed, int levels)
    : runner_(runner), act_(runner), rng_(seed), levels_(levels) {}

bool Autoplay::fail(const std::string& what) {
  if (failure_.empty()) failure_ = what;
  return false;
}

bool Autoplay::settleIn(const char* scene) {
  // Panels switch in their components' start(), a frame after the load.
  const bool there = waitFor([&] { return runner_.runtime().scenes().activeScene().name() == scene; },
                             kMenuWait + kCutSceneWait);
  // An app-open ad may cover the scene as it loads, with the game paused
  // under it: what the scene shows is known only once the ad has gone.
  std::string found;
  return there && (act_.waitForTheGameScreen(&found) || fail(found)) && runner_.stepFrame() && runner_.stepFrame();
}

bool Autoplay::waitFor(const std::function<bool()>& done, double seconds) {
  const double end = runner_.runtime().time().unscaledTime + seconds;
  while (!done()) {
    if (runner_.runtime().time().unscaledTime >= end || !runner_.stepFrame()) return false;
  }
  return true;
}

bool Autoplay::profile() {
  if (!settleIn("Main_Menu")) return fail("the menu did not load");
  const int shown = act_.waitUntilAnyActive({"ProfilePanel", "Main_Menu_Panel"}, kMenuWait);
  if (shown < 0) return fail("the menu did not appear");
  if (shown == 1) return true;
  std::string found;
  const std::string name = "Driver" + std::to_string(rng_() % 1000);
  const std::string age = std::to_string(16 + rng_() % 50);
  if (!act_.type("PlayerName", name, &found) || !act_.type("PlayerAge", age, &found) ||
      !act_.press("ProfileAvatarSave", &found)) {
    return fail("profile: " + found);
  }
  if (act_.isActive("CompanyLogoPanel") && !act_.press("LogoSave", &found)) {
    return fail("profile: " + found);
  }
  return act_.waitUntilActive("Main_Menu_Panel", kMenuWait, &found) || fail(found);
}

bool Autoplay::garage() {
  std::string found;
  if (!act_.press("Main_Menu_Buttons:start", &found)) return fail("garage: " + found);
  engine::GameObject* menuObject = act_.findAnyObject("Main_Menu");
  auto* menu = menuObject ? menuObject->getComponent<game::Main_Menu>() : nullptr;
  const auto& trucks = runner_.assets().content.menu.trucks;
  if (!menu || trucks.empty()) return fail("garage: no menu controller or trucks");

  // The best truck the points buy, or (by the seed) one unlocked by an ad.
  const auto owned = [&](std::size_t i) {
    return engine::Prefs::getInt(game::PrefKeys::VehicleUnlock(trucks[i].object)) == 1;
  };
  std::size_t pick = 0;
  for (std::size_t i = 0; i < trucks.size(); ++i) {
    if (owned(i) || trucks[i].price <= points()) pick = i;
  }
  bool viaReward = false;
  if (!owned(pick) && trucks[pick].price > points()) pick = 0;
  if (pick == 0 && trucks.size() > 1 && !owned(1) && chance(0.25)) {
    pick = 1;
    viaReward = true;
  }
  for (std::size_t steps = 0; static_cast<std::size_t>(menu->Selected_Car_No_Int) != pick; ++steps) {
    if (steps > trucks.size() || !act_.press("Vehicle_Selection:1", &found)) {
      return fail("garage: cannot reach truck " + std::to_string(pick) + " " + found);
    }
  }
  if (!owned(pick)) {
    if (viaReward) {
      // The button lights up once a rewarded ad is ready; the first request
      // may still only start the ad loading, so ask again, then wait for the
      // ad to be watched.
      const auto unlockReady = [] {
        engine::Button* b = engine::findButton("RewardAdShowvehicles");
        return b && b->interactable();
      };
      for (int ask = 0; ask < 3 && !owned(pick); ++ask) {
        if (!waitFor(unlockReady, 15.0)) break;
        if (!act_.press("RewardAdShowvehicles", &found)) return fail("garage: " + found);
        waitFor([&] { return owned(pick); }, 15.0);
      }
    } else if (!act_.press("BuyFun", &found)) {
      return fail("garage: " + found);
    }
    if (owned(pick)) {
      purchases_.push_back(trucks[pick].object + (viaReward ? " (rewarded ad)" : " for " +
                                                  std::to_string(trucks[pick].price)));
    } else if (pick != 0) {
      // No reward came (no ad filled): drive the starter truck instead.
      while (menu->Selected_Car_No_Int != 0 && act_.press("Vehicle_Selection:1", &found)) {
      }
    }
  }
  // The garage's buttons follow a change of ownership on the next frame.
  if (!runner_.stepFrame() || !act_.press("SelectFun", &found)) return fail("garage: " + found);
  return act_.waitUntilActive("Mode_Selection_Panel", kMenuWait, &found) || fail(found);
}

bool Autoplay::chooseLevel() {
  std::string found;
  if (!act_.press("Main_Menu_Buttons:mode1", &found)) return fail("levels: " + found);
  const int newest = std::clamp(engine::Prefs::getInt(game::PrefKeys::Mode1), 1,
                                std::max(1, runner_.assets().content.menu.mode1Levels)) - 1;
  return act_.press("LevelSelect:" + std::to_string(newest), &found) || fail("levels: " + found);
}

void Autoplay::maybePauseAndResume() {
  std::string found;
  if (!chance(0.3) || !act_.press("Paused_Fun", &found)) return;
  runner_.stepFor(1.0);
  act_.press("GP_Buttons_Fun:Resume", &found);
}

bool Autoplay::playLevel() {
  std::string found;
  LevelResult result;
  result.level = game::Main_Menu::levelNum;
  const auto& levels = runner_.assets().content.gameplay.levels;
  const double limit = result.level < static_cast<int>(levels.size())
                           ? levels[static_cast<std::size_t>(result.level)].timeLimit
                           : 300.0;
  result.limit = limit;
  const int before = points();
  for (result.attempts = 1; result.attempts <= kAttemptsPerLevel; ++result.attempts) {
    if (!settleIn("Game_Play") || act_.waitUntilAnyActive({"Drive_convas"}, kCutSceneWait) < 0) {
      return fail("level " + std::to_string(result.level) + ": the drive never began");
    }
    const double began = runner_.gameTime();
    maybePauseAndResume();
    const int shown = act_.driveUntil({"Complete_Panel", "Failed_Panel"}, limit + 30.0);
    result.seconds = runner_.gameTime() - began;
    if (shown == 0) {
      result.completed = true;
      break;
    }
    if (shown < 0) return fail("level " + std::to_string(result.level) + ": no result");
    runner_.note("level", "failed, restarting");
    if (!act_.press("GP_Buttons_Fun:Restart", &found)) return fail(found);
  }
  result.attempts = std::min(result.attempts, kAttemptsPerLevel);
  result.pointsEarned = points() - before;
  results_.push_back(result);
  runner_.note("level", std::to_string(result.level) + (result.completed ? " complete" : " failed"));
  if (!result.completed) return fail("level " + std::to_string(result.level) + " failed");
  return true;
}

int Autoplay::run() {
  bool ok = profile() && garage() && chooseLevel();
  while (ok && static_cast<int>(results_.size()) < levels_) {
    ok = playLevel();
    if (!ok || static_cast<int>(results_.size()) >= levels_) break;
    std::string found;
    if (chance(0.3)) {
      // Home to the garage now and then, to spend the points.
      ok = (act_.press("GP_Buttons_Fun:Home", &found) || fail("home: " + found)) &&
           (act_.waitUntilActive("Main_Menu_Panel", kMenuWait, &found) || fail(found)) &&
           garage() && chooseLevel();
      continue;
    }
    const int lastLevel = game::Main_Menu::levelNum;
    ok = act_.press("GP_Buttons_Fun:Next", &found) || fail("next: " + found);
    // The menu starts the next level itself; after the last Mode 1 level it
    // shows the mode choice instead.
    if (ok && act_.waitUntilAnyActive({"Drive_convas", "Mode_Selection_Panel"},
                                      kMenuWait + kCutSceneWait) == 1) {
      ok = lastLevel < 7 ? chooseLevel() : false;
    }
  }
  summary();
  return failure_.empty() ? kExitOk : kExitFailed;
}

void Autoplay::summary() const {
  // Quiet means quiet: the exit code tells a failure (and --summary-json why).
  if (runner_.options().quiet) return;
  std::printf("autoplay summary\n");
  for (const LevelResult& r : results_) {
    std::printf("  level %d: %s in %.1f s, %+d points%s\n", r.level,
                r.completed ? "complete" : "failed", r.seconds, r.pointsEarned,
                r.attempts > 1 ? (" after " + std::to_string(r.attempts) + " tries").c_str() : "");
  }
  for (const auto& p : purchases_) std::printf("  bought %s\n", p.c_str());
  std::size_t shown = 0;
  for (const auto& line : adsdk::Sdk::of(runner_.runtime()).eventLog()) {
    shown += line.find("showing ") != std::string::npos;
  }
  std::printf("  ads seen: %zu\n", shown);
  const analytics::Service& events = analytics::Service::instance();
  std::printf("  analytics events: %zu", events.events().size());
  if (events.notOnFile() > 0) std::printf(" (%zu not written to the file)", events.notOnFile());
  std::printf("\n");
  std::printf("  store: Mode1=%d Points=%d\n", engine::Prefs::getInt(game::PrefKeys::Mode1), points());
  // Flushed now, and waited for, so the summary tells the truth about the disk.
  engine::PrefStore& store = runner_.runtime().prefs();
  store.save();
  store.finishWrites();
  if (const std::string lost = runner_.unsavedValues(); !lost.empty()) {
    std::printf("  not on disk: %s (saving failed)\n", lost.c_str());
  }
  if (!failure_.empty()) std::printf("  stopped: %s\n", failure_.c_str());
}

}  // namespace app
