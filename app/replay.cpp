/*
 * Steps a Runner frame by frame and feeds it the record's entries as their frames come due. load
 * fills the record that everything else here reads, so it comes first. run hands each due entry
 * except "end" to apply, which picks the action by the entry's verb. The first entry that cannot
 * be applied ends the replay. The route driver outlives a single entry: it is kept from
 * drive-begin to drive-end.
 */
#include "app/replay.h"

#include <cstdio>

#include "app/actions.h"
#include "app/nearest.h"
#include "app/window_input.h"

namespace app {

bool Replay::load(const std::string& path, std::string* error) {
  path_ = path;
  return record_.load(path, error);
}

void Replay::applyOptions(RunOptions& o) const {
  const auto& opts = record_.options();
  auto has = [&](const char* key) { return opts.count(key) > 0; };
  // A key the record lacks leaves the caller's value as it was.
  if (has("seed")) o.seed = std::stoull(opts.at("seed"));
  if (has("platform")) o.platform = opts.at("platform") == "desktop" ? engine::Platform::Desktop : engine::Platform::Android;
  if (has("ram-mb")) o.ramMb = std::stoi(opts.at("ram-mb"));
  if (has("ads-profile")) o.adsProfile = opts.at("ads-profile");
  if (has("content")) o.content = opts.at("content");
  if (has("max-game-seconds")) o.maxGameSeconds = std::stod(opts.at("max-game-seconds"));
  // Set either way, unlike the options above: a record without the key turns it off.
  o.playerAnswersDialogs = has("player-answers-dialogs") && opts.at("player-answers-dialogs") == "1";
}

bool Replay::needsFreshData() const {
  const auto it = record_.options().find("fresh-data");
  return it != record_.options().end() && it->second == "1";
}

bool Replay::apply(Runner& runner, const InputRecord::Entry& e, std::string* why) {
  Actions act(runner);
  // Splits at the first space only: "a b c" gives "a" and "b c". With no space, first is the whole
  // text and second is empty.
  const auto space = e.rest.find(' ');
  const std::string first = e.rest.substr(0, space);
  const std::string second = space == std::string::npos ? "" : e.rest.substr(space + 1);
  // Asked first, so a verb it handles never reaches the branches below.
  if (WindowInput::handles(e.verb)) {
    return WindowInput::apply(
        runner.runtime(), e.verb, e.rest,
        [&runner](const std::string& kind, const std::string& details) {
          runner.trace().line(runner.gameTime(), kind, details);
        },
        why);
  }
  if (e.verb == "press") return act.click(e.rest, why);
  if (e.verb == "type") return act.type(first, second, why);
  if (e.verb == "slide") return act.slide(first, std::stof(second), why);
  if (e.verb == "hold") {
    runner.hold(HeldControls::fromText(e.rest));
    return true;
  }
  if (e.verb == "focus") {
    runner.setAppFocus(e.rest == "1");
    return true;
  }
  if (e.verb == "drive-begin") {
    runner.record("drive-begin", e.rest);
    driver_ = std::make_unique<RouteDriver>();
    // "-" records a drive without a goal, and the driver then follows the level's route.
    if (e.rest != "-") driver_->setGoal(e.rest);
    return true;
  }
  if (e.verb == "drive-tick" || e.verb == "drive-end") {
    if (!driver_) return *why = e.verb + " with no drive begun", false;
    runner.record(e.verb);
    if (e.verb == "drive-tick") {
      driver_->tick();
    } else {
      // stop destroys the pilot object in the scene, so it has to run before the driver is let go.
      driver_->stop();
      driver_.reset();
    }
    return true;
  }
  if (e.verb == "relaunch") return runner.relaunch() || (*why = "the relaunch failed", false);
  if (e.verb == "note") {
    runner.note(first, second);
    return true;
  }
  return *why = "unknown input '" + e.verb + "'", false;
}

int Replay::run(Runner& runner) {
  const auto& entries = record_.entries();
  std::size_t next = 0;
  for (;;) {
    // Several entries may share a frame, and all go in, in record order, before the next step.
    // With 3 frames run, two entries at frame 3 are applied now and one at frame 5 waits.
    while (next < entries.size() && entries[next].frame <= runner.framesRun()) {
      const InputRecord::Entry& e = entries[next++];
      if (e.verb == "end") return std::stoi(e.rest.empty() ? "0" : e.rest);
      std::string why;
      if (!apply(runner, e, &why)) {
        std::fprintf(stderr, "tumblo: %s: the replay parted from the record at frame %llu (%s %s): %s\n",
                     printable(path_).c_str(), static_cast<unsigned long long>(e.frame), e.verb.c_str(),
                     printable(e.rest).c_str(), printable(why).c_str());
        return kExitFailed;
      }
    }
    // A record without an end (a run that crashed) plays as far as it goes.
    if (next >= entries.size() || !runner.stepFrame()) break;
  }
  // The recorded run stopped here too (the game quit, or its bound passed).
  if (next < entries.size() && entries[next].verb == "end" && entries[next].frame == runner.framesRun()) {
    // When stepFrame returns false the loop breaks before it looks at the entries again, so an
    // "end" due on this very frame is answered here.
    return std::stoi(entries[next].rest.empty() ? "0" : entries[next].rest);
  }
  if (next < entries.size()) {
    std::fprintf(stderr, "tumblo: %s: the game stopped at frame %llu, before the record's frame %llu\n",
                 printable(path_).c_str(), static_cast<unsigned long long>(runner.framesRun()),
                 static_cast<unsigned long long>(entries[next].frame));
    return kExitFailed;
  }
  // Every entry was played and none was an "end", so only the time bound can make this a failure.
  return runner.boundExceeded() ? kExitFailed : kExitOk;
}

}  // namespace app
