/*
 * Tests the music and click player and the volume settings with a silent mixer, so playback is
 * judged by clip, position and the number of sounds playing. The first fixture holds one runtime
 * and a manager wired to two sources. The volume tests create their own runtimes, because one of
 * them ends a run and begins another over the same preference directory. Slider values end up in
 * the preferences and in audio sources, including that of a Control_Sound activated later.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/store/prefs.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/slider.h"
#include "game/audio/AudioManager_BG.h"
#include "game/audio/Control_Sound.h"
#include "game/audio/SoundsManager.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using engine::AudioClip;
using engine::GameObject;
using engine::Prefs;
using engine::Runtime;

namespace {

class SoundsManagerTest : public ::testing::Test {
 protected:
  // The constructor body runs after all members are initialised, so rt is already there for
  // GameObject::create although it is declared further down.
  SoundsManagerTest() {
    GameObject& o = GameObject::create("Sounds");
    manager = &o.addComponent<game::SoundsManager>();
    manager->BG_Musics = o.addComponent<engine::AudioSource>();
    manager->Other_Musics = o.addComponent<engine::AudioSource>();
    manager->Btn_Click = AudioClip::make("click", 0.1);
    manager->Main_Menu_Music = AudioClip::make("menu", 30);
    manager->GP_Music = AudioClip::make("level", 30);
    for (const char* n : {"alt0", "alt1", "alt2"}) {
      manager->GP_MusicDifferrent.push_back(AudioClip::make(n, 30));
    }
  }
  std::string music() const { return manager->BG_Musics->clip()->name; }

  // Declared before log, which is built from it; members are initialised in this order and
  // destroyed in reverse.
  Runtime rt;
  tumblo::test::LogCapture log{rt};
  game::SoundsManager* manager = nullptr;
};

TEST_F(SoundsManagerTest, AlternativeTracksCycleFromTheSecond) {
  std::vector<std::string> played;
  // Four calls over three tracks show the wrap: 1, 2, back to 0, then 1. Track 0 comes last in the
  // first round.
  for (int i = 0; i < 4; ++i) {
    manager->PlayGPMusicDifferent();
    played.push_back(music());
  }
  EXPECT_EQ(played, (std::vector<std::string>{"alt1", "alt2", "alt0", "alt1"}));
  EXPECT_TRUE(manager->BG_Musics->isPlaying());
}

TEST_F(SoundsManagerTest, EmptyTrackListPlaysNothingAndSaysSo) {
  // A known track is started first, so that the empty list can be seen to leave it in place.
  manager->PlayGPMusic();
  manager->GP_MusicDifferrent.clear();
  manager->PlayGPMusicDifferent();
  EXPECT_EQ(music(), "level");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

TEST_F(SoundsManagerTest, TwoQuickClicksBothSoundAndMenuMusicReplacesLevelMusic) {
  manager->PlayGPMusic();
  manager->playClick();
  // The clicks are a single frame apart, so the first, 0.1 s long, still sounds when the second
  // begins. With the music that makes 1 + 2 = 3.
  rt.step();
  manager->playClick();
  // The cast to a reference throws std::bad_cast if the runtime uses another mixer, so the test
  // cannot go on with a wrong one.
  auto& mixer = dynamic_cast<engine::SilentMixer&>(engine::AudioMixer::of(rt));
  EXPECT_EQ(mixer.playingCount(), 3);  // level music and two overlapping clicks
  manager->PlayMM_Music();
  EXPECT_EQ(music(), "menu");
  EXPECT_EQ(manager->BG_Musics->time(), 0.0);
}

TEST_F(SoundsManagerTest, NewestInstanceTakesOverAndIsKeptAcrossLoads) {
  auto& second = GameObject::create("Sounds2").addComponent<game::SoundsManager>();
  EXPECT_EQ(game::SoundsManager::instance.get(), &second);
  // The instance changes as soon as the component is added, whereas the place in the kept scene is
  // checked after a frame.
  rt.step();
  EXPECT_EQ(&second.gameObject().scene(), &rt.scenes().keptScene());
}

class VolumeTest : public ::testing::Test {
 protected:
  game::AudioManager_BG& addSettings() {
    GameObject& o = GameObject::create("Settings");
    // Inactive while the sliders are attached, so that the settings do not come alive without
    // them.
    o.setActive(false);
    auto& s = o.addComponent<game::AudioManager_BG>();
    s.Bg_Slider = GameObject::create("Music").addComponent<engine::Slider>();
    s.Sound_Effect_Slider = GameObject::create("Effects").addComponent<engine::Slider>();
    o.setActive(true);
    return s;
  }
  tumblo::test::TempDir dir;
};

TEST_F(VolumeTest, FirstRunStoresFullVolumeWithoutFlushAndALaterRunRestoresTheSliders) {
  {
    // The inner braces end this runtime before the next one is created, as a real restart would;
    // only the directory in the fixture lives on.
    Runtime rt;
    ASSERT_TRUE(rt.prefs().open(dir.path()));
    auto& settings = addSettings();
    rt.step();
    EXPECT_FLOAT_EQ(settings.Bg_Slider->value(), 1.0f);
    // A first run stores -1 here and full volume for the sound. The second runtime has to come up
    // with the saved 0.25 and 0.5 and not with these defaults.
    EXPECT_EQ(Prefs::getInt("FirstPlay"), -1);
    EXPECT_FLOAT_EQ(Prefs::getFloat("Background_Pref"), 1.0f);
    EXPECT_TRUE(rt.prefs().dirty()) << "volumes wait for the next flush";
    settings.Bg_Slider->setValue(0.25f);
    settings.Sound_Effect_Slider->setValue(0.5f);
    settings.SaveSoundSetting();
    rt.shutdown();  // orderly exit flushes
  }
  Runtime rt;
  ASSERT_TRUE(rt.prefs().open(dir.path()));
  auto& settings = addSettings();
  rt.step();
  EXPECT_FLOAT_EQ(settings.Bg_Slider->value(), 0.25f);
  EXPECT_FLOAT_EQ(settings.Sound_Effect_Slider->value(), 0.5f);
}

TEST_F(VolumeTest, UpdateSoundAndControlSoundApplyVolumesToTheirSources) {
  Runtime rt;
  auto& settings = addSettings();
  auto& music = GameObject::create("M").addComponent<engine::AudioSource>();
  auto& effect = GameObject::create("E").addComponent<engine::AudioSource>();
  // The null entry stands for a source left unset. Update_Sound has to step over it and still set
  // the effect source.
  settings.BAckground_Audio = {music, nullptr};
  settings.Sound_Effect_Audio = {effect};
  rt.step();
  settings.Bg_Slider->setValue(0.3f);
  settings.Sound_Effect_Slider->setValue(0.6f);
  settings.Update_Sound();
  EXPECT_FLOAT_EQ(music.volume(), 0.3f);
  EXPECT_FLOAT_EQ(effect.volume(), 0.6f);
  EXPECT_FLOAT_EQ(Prefs::getFloat("Sound_Effect_Pref"), 0.6f);

  GameObject& holder = GameObject::create("Control");
  holder.setActive(false);
  auto& control = holder.addComponent<game::Control_Sound>();
  auto& other = GameObject::create("O").addComponent<engine::AudioSource>();
  // The list is filled before activation, because the background volume of 0.3 saved above is
  // applied within setActive, with no step in between.
  control.BAckground_Audio = {other};
  holder.setActive(true);
  EXPECT_FLOAT_EQ(other.volume(), 0.3f);
}

}  // namespace
