#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "platform/android/android_java.h"

namespace android {

// An activity the game started, flattened for tests, the runner's trace and
// the desktop's share sheet. For a chooser, the fields are those of the
// intent it wraps and `chooserTitle` is its title.
struct StartedIntent {
  std::string action;
  std::string type;
  std::vector<std::pair<std::string, std::string>> extras;  // object extras read "<class>"
  std::string chooserTitle;
  bool viaChooser = false;
  std::uint64_t frame = 0;

  // Empty when the extra is absent.
  std::string extra(const std::string& key) const;
};

// The Android side of one runtime: the current activity, the activities
// started on it and the share sheet. Starting an activity takes the app's
// focus away from the next frame on; the sheet closes (and the focus comes
// back) after a delay in real time, or when the front end closes it.
class Bridge final : public engine::RuntimeSystem {
 public:
  static constexpr double kDefaultShareSheetSeconds = 1.0;

  // The current runtime's bridge, added on first use.
  static Bridge& instance();

  // Run option: how long the share sheet stays open, in real time. Negative:
  // until closeShareSheet() (the desktop closes it when the player does).
  void setShareSheetSeconds(double seconds) { shareSheetSeconds_ = seconds; }
  double shareSheetSeconds() const { return shareSheetSeconds_; }

  AndroidJavaObject currentActivity();
  // What the activity's "startActivity" does.
  void startActivity(const AndroidJavaObject& intent);

  const std::vector<StartedIntent>& startedIntents() const { return started_; }
  bool shareSheetOpen() const { return sheetOpen_; }
  // The intent the open sheet shows; nothing when closed.
  const StartedIntent* shareSheet() const;
  // The player is back in the game: focus returns on the next frame.
  void closeShareSheet();

  void endOfFrame() override;

 private:
  void setFocusNextFrame(bool focused);

  double shareSheetSeconds_ = kDefaultShareSheetSeconds;
  std::shared_ptr<JavaInstance> activity_;
  std::vector<StartedIntent> started_;
  bool sheetOpen_ = false;
  std::size_t sheetIntent_ = 0;
  std::optional<double> closeAt_;
};

}  // namespace android
