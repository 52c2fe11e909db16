/*
 * Plays music and effects for callers that reach the manager through the static instance. awake
 * publishes the instance and start keeps its object across scene loads. Music swaps the clip on a
 * single source, so one track plays at a time, while effects are one-shots on another source. A
 * missing source makes the call do nothing.
 */
#include "game/audio/SoundsManager.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_reset.h"

namespace game {

engine::Ref<SoundsManager> SoundsManager::instance;

namespace {
engine::ProcessResetEntry reset([] { SoundsManager::instance.reset(); });
}  // namespace

void SoundsManager::awake() { instance = this; }

void SoundsManager::start() { engine::dontDestroyOnLoad(gameObject()); }

void SoundsManager::playMusic(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!BG_Musics) return;
  BG_Musics->setClip(clip);
  BG_Musics->play();
}

void SoundsManager::playEffect(const std::shared_ptr<engine::AudioClip>& clip) {
  if (Other_Musics) Other_Musics->playOneShot(clip);
}

void SoundsManager::PlayMM_Music() { playMusic(Main_Menu_Music); }
void SoundsManager::PlayGPMusic() { playMusic(GP_Music); }

void SoundsManager::PlayGPMusicDifferent() {
  if (GP_MusicDifferrent.empty()) {
    engine::Log::error("SoundsManager: no alternative level tracks to play");
    return;
  }
  // The index advances before the track is chosen: the first call plays 1.
  ++MuswicNumber;
  // With three tracks, successive calls play 1, 2, 0, 1; with a single track the index wraps to 0
  // each time.
  if (MuswicNumber >= static_cast<int>(GP_MusicDifferrent.size())) MuswicNumber = 0;
  playMusic(GP_MusicDifferrent[static_cast<std::size_t>(MuswicNumber)]);
}

void SoundsManager::playClick() { playEffect(Btn_Click); }
void SoundsManager::PlayCheckPointSound() { playEffect(CheckPointSound); }

}  // namespace game
