#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/full_screen_ad.h"

namespace game {

class AdmobManager;

// The interstitial, rewarded and rewarded-interstitial side of the ad
// manager. The three formats load, reload and report alike; what differs is
// kept in one table of texts per format, and the three shows keep their own
// steps. All state lives in the manager's fields, which the facade reads.
class AdmobFullScreen {
 public:
  using Action = std::function<void()>;

  explicit AdmobFullScreen(AdmobManager& manager) : m_(manager) {}

  template <class Ad>
  void load(int index);
  template <class Ad>
  void destroy(int index);

  void showInterstitial(int index);
  void showRewarded(int index, Action reward, Action failed);
  void showRewardedInterstitial(int index, Action reward, Action failed);

  // Per-format texts; null where the format says nothing. "{i}" stands for
  // the unit index and "{e}" for the error text.
  struct Texts {
    const char* noUnits;   // the load's report of an empty list
    const char* listNull;  // the show's and the destroy's
    const char* outOfBound;
    const char* loadError;
    bool loadErrorMessageOnly;  // the load error's message instead of its full text
    const char* nullLoad;
    const char* opened;
    const char* closed;
    const char* failedToOpen;
    bool reloadBeforeClosing;  // the close handler asks for the reload first
    const char* paidValue;     // the paid event's parameter value, before the unit id
  };

 private:
  template <class Ad>
  struct Slots {
    std::vector<std::shared_ptr<Ad>>& ads;
    std::vector<std::string>& ids;
    bool& showing;
    const Texts& texts;
  };
  template <class Ad>
  Slots<Ad> slots();

  template <class Ad>
  void loaded(int index, std::shared_ptr<Ad> ad, const std::optional<adsdk::LoadAdError>& error);
  template <class Ad>
  void attachHandlers(int index, const std::shared_ptr<Ad>& ad);
  template <class Ad>
  void closed(int index, const std::string& message);
  template <class Ad>
  void present(int index, Action reward);
  // The refusals every show starts with; true when the show goes no further.
  bool refused(std::size_t units, const char* noUnits) const;
  void print(const char* pattern, int index, const std::string& error = {}) const;

  AdmobManager& m_;
};

}  // namespace game
