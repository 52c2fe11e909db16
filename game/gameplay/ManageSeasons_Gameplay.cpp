/*
 * Runs one sequence from start() through five steps, each a wait followed by a new sky and a
 * switch of particle layers.
 */
#include "game/gameplay/ManageSeasons_Gameplay.h"

#include "engine/look/render_settings.h"
#include "game/gameplay/GameplayCalls.h"

namespace game {

void ManageSeasons_Gameplay::start() { startSequence("Delay_Season", Delay_Season()); }

// Sets all three layers on each call, so a step also clears whatever the step before left on.
void ManageSeasons_Gameplay::SetSeason(const std::shared_ptr<engine::Material>& sky, bool snow,
                                       bool rain, bool night) {
  engine::RenderSettings::setSkybox(sky);
  GameplayCalls::SetActive(SnowParticles, snow);
  GameplayCalls::SetActive(RainParticles, rain);
  GameplayCalls::SetActive(NightParticles, night);
}

engine::Sequence ManageSeasons_Gameplay::Delay_Season() {
  co_await engine::waitSeconds(ChangeSeasonTime);
  // Rain only switches its own layer on; snow and night stay as built.
  engine::RenderSettings::setSkybox(SkyBoxRain);
  GameplayCalls::SetActive(RainParticles, true);
  co_await engine::waitSeconds(ChangeSeasonTime);
  SetSeason(SkyBoxSnow, true, false, false);
  co_await engine::waitSeconds(ChangeSeasonTime);
  SetSeason(SkyBoxEvening, false, false, false);
  co_await engine::waitSeconds(ChangeSeasonTime);
  SetSeason(SkyBoxNight, false, false, true);
  co_await engine::waitSeconds(ChangeSeasonTime);
  // With the default 30 seconds this comes 150 seconds in; the sequence then ends and does not
  // loop.
  SetSeason(SkyBoxSunny, false, false, false);
}

}  // namespace game
