/*
 * The tests cover service components that have little or nothing to do in this game. One group
 * must run for some frames without leaving a trace. The review component does more: it keeps a
 * single instance, remembers a star count and plays a sound when both clip and source are present.
 * Each test builds its own runtime and steps it, so delayed destruction and sound requests have
 * taken effect before the checks.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "game/services/AttPermissionRequest.h"
#include "game/services/GameAnalyticsInitializer.h"
#include "game/services/IAP_Controller.h"
#include "game/services/InAppReview.h"
#include "game/services/InAppUpdate.h"
#include "game/services/MaxMediation.h"
#include "game/services/MintegralRoas.h"
#include "game/services/SpareAdsManager.h"
#include "support/log_capture.h"

using engine::GameObject;
using game::InAppReview;

namespace {

// All seven share one object, so a single set of checks covers them: the object is not being
// destroyed, nothing was logged and no further object appeared in the scene.
TEST(ServiceStubTest, TheInertServicesRunWithoutEffects) {
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
  GameObject& o = GameObject::create("Services");
  o.addComponent<game::GameAnalyticsInitializer>();
  o.addComponent<game::IAP_Controller>();
  o.addComponent<game::InAppUpdate>();
  o.addComponent<game::AttPermissionRequest>();
  o.addComponent<game::MaxMediation>();
  o.addComponent<game::MintegralRoas>();
  o.addComponent<game::SpareAdsManager>();
  rt.stepFrames(3);
  EXPECT_FALSE(game::IAP_Controller::Instance());
  EXPECT_FALSE(o.destroyPending());
  EXPECT_TRUE(log.lines.empty());
  // The one object is "Services" itself; a service that created a helper object would raise the
  // count.
  EXPECT_EQ(rt.scenes().activeScene().objectCount(), 1u);
}

// The duplicate takes its whole object with it, not just the component. Removal is checked after a
// step, and the first instance and its object must survive.
TEST(ServiceStubTest, ASecondInAppReviewDestroysItsOwnObject) {
  engine::Runtime rt;
  auto& first = GameObject::create("Review").addComponent<InAppReview>();
  GameObject& secondObject = GameObject::create("Review2");
  secondObject.addComponent<InAppReview>();
  rt.step();
  EXPECT_EQ(InAppReview::Instance().get(), &first);
  EXPECT_EQ(rt.scenes().activeScene().find("Review2"), nullptr);
  EXPECT_NE(rt.scenes().activeScene().find("Review"), nullptr);
}

TEST(ServiceStubTest, ReviewRecordsStoreStarsAndPlayOnlyWhenComplete) {
  engine::Runtime rt;
  tumblo::test::LogCapture log{rt};
  GameObject& o = GameObject::create("Review");
  auto& review = o.addComponent<InAppReview>();
  GameObject& star = GameObject::create("Star");
  review.ui.stars.push_back(star);
  // The chosen number does not depend on the list of star images: 4 is kept although the list
  // holds a single star.
  review.ui.SetSelectedStars(4);
  EXPECT_EQ(review.ui.SelectedStars(), 4);
  EXPECT_TRUE(star.activeSelf());  // the images are left alone

  auto clip = engine::AudioClip::make("happy", 0.5);
  // The source is still unset here, and the next attempt has a source but no clip. Neither may
  // play or log anything.
  review.audioManager.PlaySound(clip);  // no source
  review.audioManager.audioSource = o.addComponent<engine::AudioSource>();
  review.audioManager.PlaySound(nullptr);  // no clip
  // Stepping before the check matters, because a sound that was merely delayed would otherwise be
  // missed.
  rt.step();
  EXPECT_TRUE(engine::AudioMixer::of(rt).history().empty());
  review.audioManager.PlaySound(clip);
  rt.step();
  // Exactly one entry also shows that the two incomplete requests were not kept and played later.
  ASSERT_EQ(engine::AudioMixer::of(rt).history().size(), 1u);
  EXPECT_EQ(engine::AudioMixer::of(rt).history()[0].clipName, "happy");
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
