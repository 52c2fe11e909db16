#pragma once

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/look/material.h"
#include "engine/look/texture.h"
#include "engine/ref.h"

namespace game {

// The menu backdrop's director. Weather mode runs one weather cycle over the
// sky and its effects and restarts the scene after TimeToLoadScene; paint
// mode cycles a truck body through its paint textures while active.
class ManageAiTrailer : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> FadeImg;
  float TimeToLoadScene = 0.0f;
  std::shared_ptr<engine::Material> SkyBoxRain;
  std::shared_ptr<engine::Material> SkyBoxSunny;
  std::shared_ptr<engine::Material> SkyBoxSnow;
  std::shared_ptr<engine::Material> SkyBoxEvening;
  std::shared_ptr<engine::Material> SkyBoxNight;
  std::shared_ptr<engine::Material> BodyMateriel;
  engine::Ref<engine::GameObject> RainParticles;
  engine::Ref<engine::GameObject> SnowParticles;
  engine::Ref<engine::GameObject> NightParticles;
  std::vector<std::shared_ptr<engine::Texture>> BodyTextures;
  int TexNum = 0;
  bool UseBodyTexureChnge = false;

  void start() override;
  void onEnable() override;

  void RestartScene();
  void StopMainMenu();

 private:
  engine::Sequence WeatherCycle();
  engine::Sequence PaintCycle();
  void Weather(const std::shared_ptr<engine::Material>& sky, bool rain, bool snow, bool night);
};

}  // namespace game
