#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/behaviour.h"
#include "engine/ref.h"

namespace game {

// Types the level's instructions into its text label one character at a
// time, with an optional typing sound that stops when the text is done.
class AutoTypeText : public engine::Behaviour {
 public:
  float letterSpeed = 0.1f;  // seconds before each character
  std::string word;
  bool IsSoundPlay = false;
  std::shared_ptr<engine::AudioClip> Typing_Sound;
  engine::Ref<engine::AudioSource> typing;
  std::vector<std::string> Instructions;  // per level number

  void awake() override;
  // Public so the scene can retype the label's current text.
  void start() override;
  // Clears the label; the typing stops with the object.
  void onDisable() override;

 private:
  engine::Sequence TypeText();
};

}  // namespace game
