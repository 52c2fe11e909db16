#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/behaviour.h"
#include "engine/process_reset.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

// The in-app review prompt's holder. Nothing in the game asks for a review;
// it only keeps the first instance of a scene.
class InAppReview : public engine::Behaviour {
 public:
  // The review dialog's parts, set by the designers.
  struct ReviewDialogUI {
    engine::Ref<engine::GameObject> reviewDialog;
    engine::Ref<engine::Button> submitButton;
    engine::Ref<engine::Button> laterButton;
    engine::Ref<engine::Text> Title;
    std::vector<engine::Ref<engine::GameObject>> stars;

    int SelectedStars() const { return selectedStars_; }
    // Only the count; the star images stay as they are.
    void SetSelectedStars(int count) { selectedStars_ = count; }

   private:
    int selectedStars_ = 0;
  };

  // The dialog's sounds.
  struct AudioManager {
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> sadClip;
    std::shared_ptr<engine::AudioClip> happyClip;
    std::shared_ptr<engine::AudioClip> clickClip;
    std::shared_ptr<engine::AudioClip> openDialogClip;

    // Once, over whatever the source plays; nothing without a source or clip.
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip) const;
  };

  static const engine::Ref<InAppReview>& Instance() { return instance_; }

  ReviewDialogUI ui;
  AudioManager audioManager;

  void awake() override;

 private:
  static engine::Ref<InAppReview> instance_;
  static engine::ProcessResetEntry reset_;
};

}  // namespace game
