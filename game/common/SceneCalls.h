#pragma once

#include <string>

namespace game {

class AdsController;
class SoundsManager;

// The facades every screen calls, each absent when a scene runs on its
// own (a test fixture, the level started directly): the ads, the sounds,
// the analytics event.
struct SceneCalls {
  static AdsController* Ads();
  static SoundsManager* Sounds();
  // The button click sound, when there is a sound manager.
  static void Click();
  static void Event(const std::string& name);
};

}  // namespace game
