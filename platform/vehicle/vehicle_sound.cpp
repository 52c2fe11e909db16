/*
 * Turns the state of the VehicleController on the same object into sound. start() creates the
 * audio sources, silent at first, and update() then sets the volume of the engine and tyre loops
 * each frame and fires one-shot effects when a gear change begins or a long-held brake is
 * released. onDisable() stops the loops, and loopAt() restarts them once update() runs again.
 */
#include "platform/vehicle/vehicle_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {

namespace {
// A brake held this long lets its air out with a hiss when released.
constexpr float kAirBrakeHoldSeconds = 0.4f;
// Idle is quieter than a pulling engine.
constexpr float kIdleShare = 0.35f;
}  // namespace

engine::AudioSource& VehicleSound::source(const char* name, const std::shared_ptr<engine::AudioClip>& clip,
                                          bool loop) {
  engine::GameObject& o = gameObject().scene().createObject(name, &transform());
  auto& s = o.addComponent<engine::AudioSource>();
  s.setPlayOnAwake(false);
  s.setLoop(loop);
  s.setVolume(0.0f);
  if (clip) s.setClip(clip);
  return s;
}

void VehicleSound::start() {
  // Layer i belongs to clips.engineRpm[i], and the blend in update() needs those revolutions in
  // ascending order.
  for (const auto& clip : clips.engine) layers_.push_back(source("EngineSound", clip, true));
  squeal_ = source("TyreSound", clips.tyreSqueal, true);
  effects_ = source("DriveEffects", nullptr, false);
  effects_->setVolume(volume);
}

void VehicleSound::onDisable() {
  for (auto& l : layers_) {
    if (l) l->stop();
  }
  if (squeal_) squeal_->stop();
}

// Keeps a looping source playing at a volume, silent ones stopped.
static void loopAt(engine::AudioSource* s, float v) {
  if (!s || !s->clip()) return;
  s->setVolume(v);
  if (v > 0.001f && !s->isPlaying()) s->play();
  if (v <= 0.001f && s->isPlaying()) s->stop();
}

void VehicleSound::update() {
  if (unseen()) return;
  const auto* v = getComponent<VehicleController>();
  if (!v) return;
  // The two loops around the revolutions, weighted by how near each is.
  const float rpm = v->engineRunning ? v->engineRPM() : 0.0f;
  // Without load the engine plays at 35% of volume; at half load it is 0.35 + 0.65 * 0.5 = 0.675.
  const float loud = volume * (kIdleShare + (1.0f - kIdleShare) * v->engineLoad());
  const std::size_t n = std::min(layers_.size(), clips.engineRpm.size());
  for (std::size_t i = 0; i < n; ++i) {
    float w = 0.0f;
    if (rpm > 0.0f) {
      // Neighbouring weights add up to one: with loops at 1000 and 2000, 1250 rpm gives 0.75 and
      // 0.25. Beyond either end the outermost loop plays at full weight.
      const float lo = i > 0 ? clips.engineRpm[i - 1] : clips.engineRpm[i];
      const float hi = i + 1 < n ? clips.engineRpm[i + 1] : clips.engineRpm[i];
      const float at = clips.engineRpm[i];
      if (rpm <= at) {
        w = i == 0 ? 1.0f : std::clamp((rpm - lo) / std::max(at - lo, 1.0f), 0.0f, 1.0f);
      } else {
        w = i + 1 == n ? 1.0f : std::clamp((hi - rpm) / std::max(hi - at, 1.0f), 0.0f, 1.0f);
      }
    }
    loopAt(layers_[i].get(), w * loud);
  }
  // Tyres squeal once they slide, more the faster the truck goes.
  const float speed = std::abs(v->speed());
  // Slide up to 0.15 is silent and 0.65 is full: 0.4 gives 0.5, which at 10 km/h is halved again.
  const float slide = std::clamp((v->tyreSlide() - 0.15f) / 0.5f, 0.0f, 1.0f);
  loopAt(squeal_.get(), volume * slide * std::min(speed / 20.0f, 1.0f));

  engine::AudioSource* fx = effects_.get();
  if (!fx) return;
  const bool shifting = v->changingGear();
  // Comparing with the last frame plays the sound once per change, not on each frame of it.
  if (shifting && !wasShifting_ && v->engineRunning && clips.gearChange) fx->playOneShot(clips.gearChange, 0.6f);
  wasShifting_ = shifting;
  // The applied input has the pedals already swapped in reverse, so this is the pedal that really
  // brakes.
  if (v->appliedInput().brake > 0.2f || v->appliedInput().handbrake) {
    brakeHeld_ += engine::Time::deltaTime();
  } else {
    if (brakeHeld_ >= kAirBrakeHoldSeconds && clips.airBrake) fx->playOneShot(clips.airBrake, 0.8f);
    brakeHeld_ = 0.0f;
  }
}

float VehicleSound::engineVolume() const {
  float v = 0.0f;
  for (const auto& l : layers_) {
    // A stopped source can keep its last volume, as after onDisable(), so only playing layers
    // count.
    if (l && l->isPlaying()) v += l->volume();
  }
  return v;
}

float VehicleSound::squealVolume() const {
  return squeal_ && squeal_->isPlaying() ? squeal_->volume() : 0.0f;
}

}  // namespace vehicle
