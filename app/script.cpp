#include "app/script.h"

#include "app/actions.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/game_object.h"
#include "engine/pref_store.h"
#include "engine/scene_manager.h"

namespace app {

namespace {

// Command name → (least, most) words after it; -1 for "the rest of the line".
const std::map<std::string, std::pair<int, int>>& grammar() {
  static const std::map<std::string, std::pair<int, int>> kGrammar = {
      {"press", {1, 1}},         {"type", {2, -1}},          {"slide", {2, 2}},
      {"wait", {1, 1}},          {"wait-until", {1, 2}},     {"background", {0, 0}},
      {"foreground", {0, 0}},    {"expect-active", {1, 1}},  {"expect-inactive", {1, 1}},
      {"expect-scene", {1, 1}},  {"expect-pref", {2, -1}},   {"relaunch", {0, 0}},
      {"expect-event", {1, -1}}, {"expect-log", {1, -1}},   {"quit", {0, 0}},
      {"drive-to", {1, 2}},      {"drive-route", {0, 1}},
  };
  return kGrammar;
}

bool toNumber(const std::string& s, double* out) {
  try {
    std::size_t used = 0;
    *out = std::stod(s, &used);
    return used == s.size();
  } catch (const std::exception&) {
    return false;
  }
}

std::string restOf(const Script::Command& c, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < c.words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += c.words[i];
  }
  return out;
}

}  // namespace

bool Script::load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read script " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), error);
}

bool Script::parse(const std::string& text, std::string* error) {
  commands_.clear();
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    Command c{number, line, {}};
    std::istringstream words(line);
    for (std::string w; words >> w;) c.words.push_back(w);
    if (c.words.empty()) continue;
    const auto rule = grammar().find(c.words[0]);
    const int args = static_cast<int>(c.words.size()) - 1;
    if (rule == grammar().end()) {
      *error = "line " + std::to_string(number) + ": unknown command '" + c.words[0] + "'";
      return false;
    }
    const auto [least, most] = rule->second;
    if (args < least || (most >= 0 && args > most)) {
      *error = "line " + std::to_string(number) + ": wrong number of arguments for '" +
               c.words[0] + "'";
      return false;
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

bool Script::execute(Runner& runner, const Command& c, std::string* found, bool* quit) {
  engine::Runtime& rt = runner.runtime();
  Actions act(runner);
  const std::string& verb = c.words[0];
  const std::string arg = c.words.size() > 1 ? c.words[1] : "";
  // An optional trailing duration: a bound on the run's clock.
  auto durationAt = [&](std::size_t index, double fallback, double* out) {
    *out = fallback;
    if (c.words.size() > index && !toNumber(c.words[index], out)) {
      *found = "not a duration: " + c.words[index];
      return false;
    }
    return true;
  };
  if (verb == "press") return act.press(arg, found);
  if (verb == "type") return act.type(arg, restOf(c, 2), found);
  if (verb == "slide") {
    double v = 0;
    if (!toNumber(c.words[2], &v)) return *found = "not a number: " + c.words[2], false;
    return act.slide(arg, static_cast<float>(v), found);
  }
  if (verb == "wait") {
    double seconds = 0;
    if (!toNumber(arg, &seconds) || seconds < 0) return *found = "not a duration: " + arg, false;
    return runner.stepFor(seconds);
  }
  if (verb == "wait-until") {
    double timeout = 0;
    return durationAt(2, 60, &timeout) && act.waitUntilActive(arg, timeout, found);
  }
  if (verb == "drive-to" || verb == "drive-route") {
    const bool route = verb == "drive-route";
    double timeout = 0;
    return durationAt(route ? 1 : 2, 600, &timeout) &&
           act.drive(route ? std::string() : arg, timeout, found);
  }
  if (verb == "background" || verb == "foreground") {
    const bool back = verb == "background";
    rt.setFocus(!back);
    rt.setPaused(back);
    runner.trace().line(runner.gameTime(), "app", verb);
    return true;
  }
  if (verb == "expect-active" || verb == "expect-inactive") {
    engine::GameObject* o = act.findAnyObject(arg);
    const bool want = verb == "expect-active";
    if (o && o->activeInHierarchy() == want) return true;
    *found = o ? (o->activeInHierarchy() ? "active" : "inactive") : "no such object";
    return false;
  }
  if (verb == "expect-scene") {
    const std::string& name = rt.scenes().activeScene().name();
    if (name == arg) return true;
    return *found = "scene '" + name + "'", false;
  }
  if (verb == "expect-pref") {
    const std::string want = restOf(c, 2);
    const std::string have = prefText(rt.prefs().values(), arg);
    if (have == want) return true;
    return *found = have, false;
  }
  if (verb == "expect-event") {
    const std::string name = restOf(c, 1);
    const bool seen = runner.sawEvent(name);
    runner.takeEventsSeen();
    return seen || (*found = "no event '" + name + "' since the previous expect-event", false);
  }
  if (verb == "expect-log") {
    const std::string text = restOf(c, 1);
    for (const auto& line : runner.logLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return *found = "no log line containing '" + text + "'", false;
  }
  if (verb == "relaunch") return runner.relaunch();
  if (verb == "quit") {
    *quit = true;
    return true;
  }
  return *found = "unhandled command", false;
}

int Script::run(Runner& runner) {
  for (const Command& c : commands_) {
    std::string found;
    bool quit = false;
    if (!execute(runner, c, &found, &quit)) {
      if (found.empty()) {
        found = runner.boundExceeded()              ? "the game-time bound"
                : engine::Runtime::signalReceived() ? "a termination signal; the store is saved"
                                                    : "the game stopped";
      }
      std::fprintf(stderr, "tumblo: script line %d: %s\n  found: %s\n", c.line, c.text.c_str(),
                   found.c_str());
      return kExitFailed;
    }
    if (quit) return kExitOk;
  }
  return kExitOk;
}

}  // namespace app
