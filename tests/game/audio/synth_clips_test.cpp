#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenes/assets/game_assets.h"

namespace {

// The clips are rendered only when a mixer first plays them, but their
// length is known before: it must be the length of what they render.
TEST(SynthClips, EveryClipRendersJustTheLengthItClaims) {
  auto loaded = scenes::loadContent(scenes::defaultContentFile());
  ASSERT_TRUE(loaded.content);
  const auto assets = scenes::makeAssets(std::move(*loaded.content));
  const scenes::GameAudio& a = assets->audio;
  std::vector<scenes::ClipPtr> clips = {a.menuMusic, a.levelMusic, a.click, a.checkpoint, a.typing,
                                        a.trucks.truck.gearChange, a.trucks.truck.airBrake,
                                        a.trucks.truck.tyreSqueal, a.trucks.couplingClunk};
  clips.insert(clips.end(), a.altMusic.begin(), a.altMusic.end());
  clips.insert(clips.end(), a.horns.begin(), a.horns.end());
  clips.insert(clips.end(), a.trucks.truck.engine.begin(), a.trucks.truck.engine.end());
  for (const scenes::ClipPtr& clip : clips) {
    ASSERT_TRUE(clip);
    SCOPED_TRACE(clip->name);
    const double claimed = clip->length;
    const std::vector<float>& s = clip->samples();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(static_cast<double>(s.size()) / clip->channels / clip->frequency, claimed);
    EXPECT_EQ(clip->length, claimed);
    const float loudest = std::abs(*std::max_element(s.begin(), s.end(), [](float x, float y) {
      return std::abs(x) < std::abs(y);
    }));
    EXPECT_GT(loudest, 0.01f);  // a sound, not silence
    EXPECT_LE(loudest, 1.0f);
  }
}

}  // namespace
