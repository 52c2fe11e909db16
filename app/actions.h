#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/route_driver.h"
#include "app/runner.h"
#include "engine/game_object.h"
#include "engine/store/pref_format.h"
#include "engine/ref.h"

namespace app {

// A stored value as text ("(absent)" when the key is not there).
std::string prefText(const engine::PrefValues& values, const std::string& key);

// The route driver with every tick and its stop written to the run's
// record, so a replay drives the same frames.
class RecordedDrive {
 public:
  RecordedDrive(Runner& runner, const std::string& goal);
  ~RecordedDrive();
  RecordedDrive(const RecordedDrive&) = delete;
  RecordedDrive& operator=(const RecordedDrive&) = delete;
  bool tick();
  void stop();
  RouteDriver& driver() { return driver_; }

 private:
  Runner& runner_;
  RouteDriver driver_;
  bool stopped_ = false;
};

// What a player does, as scripts and autoplay both need it. Each returns
// false with what was found instead in *found.
class Actions {
 public:
  explicit Actions(Runner& runner) : runner_(runner) {}

  // Clicks the button and steps a frame; click() only clicks.
  bool press(const std::string& binding, std::string* found);
  bool click(const std::string& binding, std::string* found);
  bool type(const std::string& objectName, const std::string& text, std::string* found);
  bool slide(const std::string& objectName, float value, std::string* found);
  // Frames until the object is active in the hierarchy, on the run's clock.
  bool waitUntilActive(const std::string& objectName, double timeout, std::string* found);
  // Frames until one of the objects is active; returns its index, or -1.
  int waitUntilAnyActive(const std::vector<std::string>& objectNames, double timeout);
  // Drives toward a named object or tag (goal) or along the level's route
  // (empty goal) until there, on the run's clock.
  bool drive(const std::string& goal, double timeout, std::string* found);
  // Drives the route until one of `stopAt` shows (a result panel); its
  // index, or -1 when the time ran out or the game stopped.
  int driveUntil(const std::vector<std::string>& stopAt, double timeout);

  // Holds the driving controls for `seconds` of the run's clock (at least
  // one frame), then lets go; the horn is pressed once at the start.
  bool hold(const HeldControls& controls, bool horn, double seconds, std::string* found);
  // Presses the horn button the driving controls show.
  bool horn(std::string* found);

  // True when the name is an object or tag (or, for a binding, a button
  // binding) of a loaded scene or of any of the game's scenes as built;
  // else *found says so with the three nearest names.
  enum class Name { Object, Binding };
  bool knownName(const std::string& name, Name kind, std::string* found) const;

  bool isActive(const std::string& objectName) const;
  // The index of the first of these objects that is active, or -1.
  int firstActive(const std::vector<std::string>& objectNames) const;
  // Any object of the loaded scenes by name, active or not.
  engine::GameObject* findAnyObject(const std::string& name) const;

  // A player cannot touch the game while a full-screen ad covers it: runs
  // frames until the ad has gone (false, saying so, when it stays a minute).
  bool waitForTheGameScreen(std::string* found);

 private:
  Runner& runner_;
  // Objects looked up by name, kept until the next scene load.
  mutable std::map<std::string, engine::Ref<engine::GameObject>> known_;
  mutable std::uint64_t knownLoad_ = 0;
  // After a scene load, forgets what it knew.
  void forgetOnLoad() const;
  // The last list firstActive was asked about, and its names' entries in known_.
  mutable std::vector<std::string> listed_;
  mutable std::vector<engine::Ref<engine::GameObject>*> listedRefs_;
};

}  // namespace app
