/*
 * Plays clips through AudioSource components and reads the outcome from a SilentMixer, which
 * counts what is sounding and keeps a history of every start. Sources hand their clips to the
 * runtime's mixer, and stepping the runtime moves playback along, so the lengths of the two test
 * clips decide what should still be heard. A separate test at the end covers clips whose samples
 * are rendered on demand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "support/log_capture.h"

using engine::AudioClip;
using engine::GameObject;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
  // The reference cast throws if the runtime's mixer is of another type, so no test goes on
  // without the history it reads.
  engine::SilentMixer& mixer = dynamic_cast<engine::SilentMixer&>(engine::AudioMixer::of(rt));
  std::shared_ptr<AudioClip> click = AudioClip::make("Btn_Click", 0.5);
  std::shared_ptr<AudioClip> music = AudioClip::make("Menu_Music", 2.0);
  engine::AudioSource& effects = sourceOn("Other_Musics");

  // Play on awake is turned off, so a test's history holds only the sounds it starts itself.
  engine::AudioSource& sourceOn(const char* name) {
    auto& s = GameObject::create(name).addComponent<engine::AudioSource>();
    s.setPlayOnAwake(false);
    return s;
  }
};

TEST_F(AudioSourceTest, TwoClicksBothSoundAtOnce) {
  GameObject& object = GameObject::create("Start");
  auto& button = object.addComponent<engine::Button>();
  button.onClick.addListener([&] { effects.playOneShot(click, 0.5f); }, "Main_Menu:start");
  // Set after the listener was added and still counted, since the volume is read when the click
  // plays: 0.8 * 0.5 = 0.4.
  effects.setVolume(0.8f);
  rt.step();
  button.click();
  rt.step();
  button.click();
  // Only one frame lies between the clicks, so the first half-second clip is still sounding when
  // the second starts.
  EXPECT_EQ(mixer.playingCount(), 2);
  EXPECT_TRUE(effects.isPlaying());
  ASSERT_EQ(mixer.history().size(), 2u);
  for (const engine::PlayRecord& r : mixer.history()) {
    EXPECT_EQ(r.clipName, "Btn_Click");
    EXPECT_EQ(r.sourceName, "Other_Musics");
    EXPECT_FLOAT_EQ(r.volume, 0.4f);
    EXPECT_TRUE(r.oneShot);
  }
  EXPECT_LT(mixer.history()[0].startTime, mixer.history()[1].startTime);

  rt.stepSeconds(0.6);  // both clicks are over
  EXPECT_EQ(mixer.playingCount(), 0);
  EXPECT_FALSE(effects.isPlaying());
}

TEST_F(AudioSourceTest, PlayPauseStopAndLoopOnRealTime) {
  effects.setClip(music);
  effects.play();
  rt.stepSeconds(1.0);
  EXPECT_NEAR(effects.time(), 1.0, 1e-6);
  engine::Time::setTimeScale(0.0f);  // a pause menu does not stop the music
  rt.stepSeconds(0.5);
  EXPECT_NEAR(effects.time(), 1.5, 1e-6);
  effects.pause();
  rt.stepSeconds(1.0);
  EXPECT_FALSE(effects.isPlaying());
  EXPECT_NEAR(effects.time(), 1.5, 1e-6);
  effects.unPause();
  rt.stepSeconds(1.0);  // runs off the end
  // The pause kept the position at 1.5 s, and another second passes the 2 s end of a clip that
  // does not loop.
  EXPECT_FALSE(effects.isPlaying());

  effects.setLoop(true);
  effects.play();
  rt.stepSeconds(2.5);
  EXPECT_TRUE(effects.isPlaying());
  // 2.5 s into a two-second loop is 0.5 s into its second round.
  EXPECT_NEAR(effects.time(), 0.5, 1e-6);
  effects.stop();
  EXPECT_FALSE(effects.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndOneShotsDoNotTouchTheClip) {
  effects.setClip(music);
  effects.play();
  rt.stepSeconds(1.0);
  effects.playOneShot(click);
  effects.play();  // from the start again, the click plays on
  EXPECT_NEAR(effects.time(), 0.0, 1e-6);
  EXPECT_EQ(mixer.playingCount(), 2);
  // Play, one-shot and play again are three starts, but the restart replaces the source's own
  // earlier sound, so only two are heard.
  EXPECT_EQ(mixer.history().size(), 3u);
}

TEST_F(AudioSourceTest, VolumeClampsAndMuteSilencesWhatPlays) {
  effects.setClip(music);
  effects.setVolume(1.7f);
  EXPECT_FLOAT_EQ(effects.volume(), 1.0f);
  effects.setVolume(-1.0f);
  EXPECT_FLOAT_EQ(effects.volume(), 0.0f);
  effects.setVolume(0.6f);
  effects.play();
  ASSERT_EQ(mixer.history().size(), 1u);
  EXPECT_FLOAT_EQ(mixer.history()[0].volume, 0.6f);
  effects.setMute(true);
  // Muting does not stop the clip: the source still counts as playing.
  EXPECT_TRUE(effects.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDeactivationStops) {
  GameObject& holder = GameObject::create("BG_Musics");
  // Off while the source is set up, so it has its clip by the time activation triggers play on
  // awake.
  holder.setActive(false);
  auto& bg = holder.addComponent<engine::AudioSource>();
  bg.setClip(music);
  EXPECT_TRUE(mixer.history().empty());
  holder.setActive(true);  // plays on awake
  EXPECT_TRUE(bg.isPlaying());
  holder.setActive(false);
  EXPECT_FALSE(bg.isPlaying());
  EXPECT_EQ(mixer.playingCount(), 0);
}

TEST_F(AudioSourceTest, NoClipOrInactiveLogsOneLineAndPlaysNothing) {
  effects.play();
  effects.gameObject().setActive(false);
  effects.playOneShot(click);
  EXPECT_TRUE(mixer.history().empty());
  // One warning for each refused call: the first has no clip, the second has one but its object is
  // inactive.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(log.contains("without a clip"));
  EXPECT_TRUE(log.contains("inactive"));
}

}  // namespace

namespace {

// The length comes from the declared sample count, rate and channels, not from the recipe's
// output: 22050 / 2 / 44100 = 0.25 s. The counter shows that asking for the length renders nothing
// and that the second samples() call reuses the first result.
TEST(AudioClipRecipe, RendersOnceOnFirstAskAndKnowsItsLengthBefore) {
  int rendered = 0;
  auto clip = AudioClip::fromRecipe("Hum", 22050, 44100, 2, [&rendered] {
    ++rendered;
    return std::vector<float>(22050, 0.25f);
  });
  EXPECT_DOUBLE_EQ(clip->length, 0.25);  // 22,050 samples over two channels
  EXPECT_EQ(rendered, 0);
  EXPECT_EQ(clip->samples().size(), 22050u);
  EXPECT_EQ(clip->samples()[0], 0.25f);
  EXPECT_EQ(rendered, 1);
  const auto plain = AudioClip::fromSamples("Hum", std::vector<float>(22050, 0.25f), 44100, 2);
  EXPECT_EQ(plain->length, clip->length);
}

}  // namespace
