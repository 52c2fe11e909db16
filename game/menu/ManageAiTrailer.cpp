/*
 * Runs the menu backdrop in one of two modes picked by UseBodyTexureChnge. start() serves the
 * weather mode, with a timed scene reload beside a sequence that plays once; onEnable() serves the
 * paint mode, whose sequence loops. StopMainMenu() ends either mode by cancelling the reload and
 * stopping the sequences.
 */
#include "game/menu/ManageAiTrailer.h"

#include "engine/log.h"
#include "engine/look/render_settings.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"

namespace game {

namespace {

constexpr double kPaintSeconds = 0.5;

void setEffect(const engine::Ref<engine::GameObject>& effect, bool on) {
  if (engine::GameObject* o = effect.get()) o->setActive(on);
}

}  // namespace

void ManageAiTrailer::start() {
  if (UseBodyTexureChnge) return;
  // Without a positive delay the menu would reload every frame.
  if (TimeToLoadScene > 0.0f) {
    invoke(&ManageAiTrailer::RestartScene, TimeToLoadScene);
  } else {
    engine::Log::warning("showcase: TimeToLoadScene is not positive; the menu will not restart");
  }
  startSequence("WeatherCycle", WeatherCycle());
}

void ManageAiTrailer::onEnable() {
  if (!UseBodyTexureChnge) return;
  if (BodyTextures.empty() || !BodyMateriel) {
    engine::Log::warning("showcase: paint cycle needs a body material and textures");
    return;
  }
  startSequence("PaintCycle", PaintCycle());
}

void ManageAiTrailer::RestartScene() {
  // Drops a reload still waiting on the timer when this is called directly.
  cancelInvoke(&ManageAiTrailer::RestartScene);
  setEffect(FadeImg, true);
  engine::SceneManager& scenes = engine::Runtime::current().scenes();
  scenes.load(scenes.activeScene().buildIndex());
}

void ManageAiTrailer::StopMainMenu() {
  cancelInvoke(&ManageAiTrailer::RestartScene);
  stopAllSequences();
}

void ManageAiTrailer::Weather(const std::shared_ptr<engine::Material>& sky, bool rain, bool snow,
                              bool night) {
  engine::RenderSettings::setSkybox(sky);
  setEffect(RainParticles, rain);
  setEffect(SnowParticles, snow);
  setEffect(NightParticles, night);
}

// Steps fall at 15, 30, 45, 55 and 65 seconds, and the sunny sky then stays. A TimeToLoadScene
// below 65 restarts the scene before that last step.
engine::Sequence ManageAiTrailer::WeatherCycle() {
  co_await engine::waitSeconds(15);
  // The first step turns only the rain on; the others set all three effects.
  engine::RenderSettings::setSkybox(SkyBoxRain);
  setEffect(RainParticles, true);
  co_await engine::waitSeconds(15);
  Weather(SkyBoxSnow, false, true, false);
  co_await engine::waitSeconds(15);
  Weather(SkyBoxEvening, false, false, false);
  co_await engine::waitSeconds(10);
  Weather(SkyBoxNight, false, false, true);
  co_await engine::waitSeconds(10);
  Weather(SkyBoxSunny, false, false, false);
}

engine::Sequence ManageAiTrailer::PaintCycle() {
  for (;;) {
    // A designer-set TexNum outside the list starts over rather than reading
    // past its end.
    const int count = static_cast<int>(BodyTextures.size());
    // The index moves before painting: with three textures and TexNum at 0, the paints shown are
    // 1, 2, then 0.
    TexNum = (TexNum < 0 || TexNum + 1 >= count) ? 0 : TexNum + 1;
    co_await engine::waitSeconds(kPaintSeconds);
    // Checked again because the list or the material may have changed during the wait.
    if (TexNum >= static_cast<int>(BodyTextures.size()) || !BodyMateriel) {
      engine::Log::warning("showcase: paint cycle stopped, its textures were taken away");
      co_return;
    }
    BodyMateriel->setTexture(engine::Material::kMainTex, BodyTextures[TexNum]);
  }
}

}  // namespace game
