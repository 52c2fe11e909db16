#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/behaviour.h"
#include "engine/ref.h"

namespace game {

// The one sound manager: music on one source, clicks and chimes on another.
// Kept across loads; the newest instance takes over.
class SoundsManager : public engine::Behaviour {
 public:
  static engine::Ref<SoundsManager> instance;

  engine::Ref<engine::AudioSource> Other_Musics;  // effects, as one-shots
  engine::Ref<engine::AudioSource> BG_Musics;     // music, one clip at a time
  std::shared_ptr<engine::AudioClip> GP_Music;
  std::shared_ptr<engine::AudioClip> Btn_Click;
  std::shared_ptr<engine::AudioClip> Main_Menu_Music;
  std::shared_ptr<engine::AudioClip> CheckPointSound;
  std::vector<std::shared_ptr<engine::AudioClip>> GP_MusicDifferrent;
  int MuswicNumber = 0;

  void awake() override;
  void start() override;

  void PlayMM_Music();
  void PlayGPMusic();
  void PlayGPMusicDifferent();
  void playClick();
  void PlayCheckPointSound();

 private:
  void playMusic(const std::shared_ptr<engine::AudioClip>& clip);
  void playEffect(const std::shared_ptr<engine::AudioClip>& clip);
};

}  // namespace game
