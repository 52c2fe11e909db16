/*
 * Carries out a player's actions on the engine's widgets and reports in words what stood in the
 * way. An action finds its target, waits for a full-screen ad to go, writes itself to the run's
 * record and acts; waits and drives step frames through the runner, with deadlines on unscaled
 * time. Lookups by name share a cache that is dropped when the scene load count changes.
 */
#include "app/actions.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <variant>

#include "app/nearest.h"
#include "app/route_driver.h"
#include "engine/ui/button.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_query.h"

namespace app {

// The alternative held is chosen at compile time: a string comes back as it is, and other types go
// through a stream with its default format. A floating value therefore keeps six significant
// digits, so 1234567.0 reads 1.23457e+06.
std::string prefText(const engine::PrefValues& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return "(absent)";
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else {
          std::ostringstream s;
          s << v;
          return s.str();
        }
      },
      it->second);
}

engine::GameObject* Actions::findAnyObject(const std::string& name) const {
  return engine::GameObject::findAny(name);
}

void Actions::forgetOnLoad() const {
  const std::uint64_t load = runner_.runtime().scenes().loadCount();
  if (load == knownLoad_) return;
  // listedRefs_ points into known_, so the two must be emptied together; clearing only the map
  // would leave firstActive with dangling pointers.
  known_.clear();
  knownLoad_ = load;
  listed_.clear();
  listedRefs_.clear();
}

bool Actions::isActive(const std::string& objectName) const {
  // Waits ask every frame; a scene search each time would cost more than
  // the frame itself.
  forgetOnLoad();
  // The lookup adds an empty entry for a new name. An object not found stays empty and is searched
  // for again on the next call, so one created later is still noticed.
  engine::Ref<engine::GameObject>& ref = known_[objectName];
  if (!ref) ref = findAnyObject(objectName);
  return ref && ref->activeInHierarchy();
}

bool Actions::knownName(const std::string& name, Name kind, std::string* found) const {
  const bool binding = kind == Name::Binding;
  const std::vector<std::string>& built = binding ? runner_.knownBindings() : runner_.knownObjects();
  // Binary search needs both of the runner's lists sorted. A name found here counts as known even
  // when its scene is not loaded.
  if (std::binary_search(built.begin(), built.end(), name)) return true;
  // The names around are gathered only for the message, when it is not there.
  std::vector<std::string> names;
  bool seen = false;
  auto look = [&](bool gather) {
    runner_.runtime().scenes().forEachObject([&](engine::GameObject& o) {
      if (seen) return;
      if (!binding) {
        seen = o.name() == name || o.tag() == name;
        if (gather) names.push_back(o.name());
        return;
      }
      for (const engine::Button* b : o.getComponents<engine::Button>()) {
        for (const auto& l : b->onClick.listeners()) {
          seen = seen || l.bindingName == name;
          if (gather && !l.bindingName.empty()) names.push_back(l.bindingName);
        }
      }
    });
  };
  // Two passes over the objects: the first only searches and copies no names, the second runs
  // after a miss and collects candidates on top of the built list.
  look(false);
  if (seen) return true;
  names = built;
  look(true);
  *found = std::string(binding ? "no such binding '" : "no such object '") + printable(name) +
           "'; nearest: " + quotedList(nearestNames(name, names));
  return false;
}

bool Actions::waitForTheGameScreen(std::string* found) {
  engine::Runtime& rt = runner_.runtime();
  // Unscaled time keeps counting while the game is paused under the ad; scaled time would stand
  // still and the minute would never end.
  const double end = rt.time().unscaledTime + 60.0;
  while (rt.covered()) {
    if (rt.time().unscaledTime >= end) return *found = "a full-screen ad that stayed up for a minute", false;
    if (!runner_.stepFrame()) return false;
  }
  return true;
}

bool Actions::click(const std::string& binding, std::string* found) {
  if (!engine::clickButton(binding, found)) return false;
  // Recorded only once the click has succeeded, so a refused click leaves no line in the record.
  runner_.record("press", binding);
  runner_.trace().line(runner_.gameTime(), "press", binding);
  return true;
}

bool Actions::press(const std::string& binding, std::string* found) {
  // The order matters: a misspelt name fails at once instead of after a wait for an ad, and the
  // closing frame lets the game react before the caller looks.
  return knownName(binding, Name::Binding, found) && waitForTheGameScreen(found) && click(binding, found) &&
         runner_.stepFrame();
}

bool Actions::type(const std::string& objectName, const std::string& text, std::string* found) {
  engine::GameObject* o = findAnyObject(objectName);
  auto* field = o ? o->getComponent<engine::InputField>() : nullptr;
  if (!field) return *found = "no input field '" + objectName + "'", false;
  if (!waitForTheGameScreen(found)) return false;
  runner_.record("type", objectName + " " + text);
  field->setText(text);
  return true;
}

bool Actions::slide(const std::string& objectName, float value, std::string* found) {
  engine::GameObject* o = findAnyObject(objectName);
  auto* slider = o ? o->getComponent<engine::Slider>() : nullptr;
  if (!slider) return *found = "no slider '" + objectName + "'", false;
  if (!waitForTheGameScreen(found)) return false;
  runner_.record("slide", objectName + " " + floatText(value));
  slider->slide(value);
  return true;
}

bool Actions::horn(std::string* found) {
  for (const char* binding : {"Horn:0", "Horn:1"}) {
    // The first of the two buttons that is found decides the result; if its press fails, the other
    // is not tried.
    if (engine::findButton(binding)) return press(binding, found);
  }
  *found = isActive("Horn1btnAD") ? "the horns are locked until their rewarded ad is watched (RewardAdShowLHORN1)"
                                  : "no horn button is showing";
  return false;
}

bool Actions::hold(const HeldControls& controls, bool useHorn, double seconds, std::string* found) {
  if (useHorn && !horn(found)) return false;
  if (!controls.any()) return runner_.stepFor(seconds);
  if (!waitForTheGameScreen(found)) return false;
  runner_.hold(controls);
  engine::Runtime& rt = runner_.runtime();
  // The tiny slack absorbs rounding in summed frame times. Ten steps of 0.1 from zero add up to
  // 0.9999999999999999, which without it would be short of 1.0 and cost an eleventh frame.
  const double end = rt.time().unscaledTime + seconds - 1e-9;
  bool running = runner_.stepFrame();
  while (running && rt.time().unscaledTime < end) running = runner_.stepFrame();
  // Reached when the run stops early too, so the controls do not stay held after this call.
  runner_.hold({});
  return running;
}

int Actions::firstActive(const std::vector<std::string>& objectNames) const {
  // A scene just loaded has not run its components' start() yet.
  if (runner_.framesInScene() == 0) return -1;
  // Asked every frame about the same few names: their entries among the
  // known objects are kept while the list and the scenes stay the same.
  forgetOnLoad();
  if (listedRefs_.empty() || listed_ != objectNames) {
    listed_ = objectNames;
    listedRefs_.clear();
    // Pointers to map entries stay valid while isActive adds other names, because std::map does
    // not move its nodes.
    for (const std::string& name : objectNames) listedRefs_.push_back(&known_[name]);
  }
  // The order of the list is the priority: the search ends at the first active object, and names
  // after it are not looked up.
  for (std::size_t i = 0; i < objectNames.size(); ++i) {
    engine::Ref<engine::GameObject>& ref = *listedRefs_[i];
    if (!ref) ref = findAnyObject(objectNames[i]);
    if (ref && ref->activeInHierarchy()) return static_cast<int>(i);
  }
  return -1;
}

int Actions::waitUntilAnyActive(const std::vector<std::string>& objectNames, double timeout) {
  engine::Runtime& rt = runner_.runtime();
  const double end = rt.time().unscaledTime + timeout;
  for (;;) {
    // Looks before checking the clock, so a timeout of 0 still answers for the current frame.
    if (const int shown = firstActive(objectNames); shown >= 0) return shown;
    if (rt.time().unscaledTime >= end || !runner_.stepFrame()) return -1;
  }
}

bool Actions::waitUntilActive(const std::string& objectName, double timeout, std::string* found) {
  // Without this check a misspelt name would use up the whole timeout before failing.
  if (!knownName(objectName, Name::Object, found)) return false;
  if (waitUntilAnyActive({objectName}, timeout) == 0) return true;
  *found = "'" + objectName + "' not active after " + std::to_string(timeout) + " s";
  return false;
}

RecordedDrive::RecordedDrive(Runner& runner, const std::string& goal) : runner_(runner) {
  // The dash keeps the record's field filled when there is no goal; the driver itself is then
  // given none.
  runner_.record("drive-begin", goal.empty() ? "-" : goal);
  if (!goal.empty()) driver_.setGoal(goal);
}

RecordedDrive::~RecordedDrive() { stop(); }

bool RecordedDrive::tick() {
  runner_.record("drive-tick");
  return driver_.tick();
}

void RecordedDrive::stop() {
  // Both an explicit stop and the destructor come here; the flag keeps drive-end to one line per
  // drive.
  if (stopped_) return;
  stopped_ = true;
  runner_.record("drive-end");
  driver_.stop();
}

bool Actions::drive(const std::string& goal, double timeout, std::string* found) {
  engine::Runtime& rt = runner_.runtime();
  RecordedDrive driver(runner_, goal);
  const double end = rt.time().unscaledTime + timeout;
  bool drove = false;
  while (rt.time().unscaledTime < end) {
    // tick() must stand first: with the operands swapped, the || would skip it after the first
    // success and the truck would get no more steering.
    drove = driver.tick() || drove;
    // A frozen game (failed, paused) ends the drive as surely as arriving.
    const bool frozen = drove && rt.time().timeScale == 0.0;
    // On a route, nothing left counts as arrival only after some tick has driven; before that it
    // may just mean there is no truck yet.
    if (frozen || (goal.empty() ? (drove && !driver.driver().somethingLeft()) : driver.driver().goalReached())) {
      driver.stop();
      return true;
    }
    if (!runner_.stepFrame()) break;
  }
  *found = drove ? "still driving toward '" + driver.driver().currentTarget() + "'"
                 : "no truck or nothing to drive to";
  driver.stop();
  return false;
}

int Actions::driveUntil(const std::vector<std::string>& stopAt, double timeout) {
  engine::Runtime& rt = runner_.runtime();
  RecordedDrive driver(runner_, "");
  const double end = rt.time().unscaledTime + timeout;
  int shown = -1;
  while (shown < 0 && rt.time().unscaledTime < end) {
    driver.tick();
    // Checked between the tick and the step, so when a panel shows no further frame runs. Unlike
    // waitUntilAnyActive, a timeout of 0 returns -1 without looking.
    shown = firstActive(stopAt);
    if (shown < 0 && !runner_.stepFrame()) break;
  }
  driver.stop();
  return shown;
}

}  // namespace app
