#pragma once

#include <memory>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/look/material.h"
#include "engine/ref.h"

namespace game {

// The level's weather and time of day: rain, snow, evening, night, then
// sunny for good, one step every ChangeSeasonTime seconds of game time.
class ManageSeasons_Gameplay : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> SkyBoxRain;
  std::shared_ptr<engine::Material> SkyBoxSunny;
  std::shared_ptr<engine::Material> SkyBoxSnow;
  std::shared_ptr<engine::Material> SkyBoxEvening;
  std::shared_ptr<engine::Material> SkyBoxNight;
  engine::Ref<engine::GameObject> RainParticles;
  engine::Ref<engine::GameObject> SnowParticles;
  engine::Ref<engine::GameObject> NightParticles;
  float ChangeSeasonTime = 30.0f;

  void start() override;

 private:
  engine::Sequence Delay_Season();
  // Sky first, then the layers in the order snow, rain, night.
  void SetSeason(const std::shared_ptr<engine::Material>& sky, bool snow, bool rain, bool night);
};

}  // namespace game
