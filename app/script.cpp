/*
 * Reads a small command language and plays it against a running game. One table of rules drives
 * the parsing, the usage errors and the help text: parsing splits each line into words, checks
 * their number and form against the rule for the first word, and keeps the line as a command.
 * Running takes the commands in order, hands each to a chain of verb tests that steps the game or
 * inspects its objects, and stops at the first failure. That chain relies on the earlier checks,
 * so it reads numbers and field names without testing them again.
 */
#include "app/script.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/actions.h"
#include "app/inspect.h"
#include "app/nearest.h"
#include "app/numbers.h"
#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/scene_manager.h"

namespace app {

namespace {

// What each word after the command must be.
enum class Arg {
  Name,      // an object, tag or binding
  Word,      // any one word
  Number,    // a finite number
  Seconds,   // a duration, 0..kMaxSeconds
  Control,   // one driving control
  Controls,  // driving controls joined by '+'
  Field,     // <object>.<field>
  Op,        // == != < <= > >=
  // Has to be the last argument of a rule: parse looks for it only at the back of the list, and a
  // rule without it refuses extra words.
  Rest,      // the rest of the line, one word or more
};

// One command of the language. Where `required` is smaller than the number of args, the trailing
// ones are optional and execute supplies the default: wait-until takes two, needs one, and falls
// back to 60 seconds.
struct Rule {
  const char* verb;
  const char* usage;
  std::vector<Arg> args;
  std::size_t required;  // the first `required` args must be there
  const char* help;
};

// A new command needs a row here and a branch in Script::execute; the help and the wrong-argument
// messages follow from the row. The defaults quoted in the help texts are written again as numbers
// in execute, so the two must change together.
const std::vector<Rule>& rules() {
  using A = Arg;
  static const std::vector<Rule> kRules = {
      {"press", "press <binding>", {A::Name}, 1, "click the one active button bound by that name"},
      {"type", "type <object> <text>", {A::Name, A::Rest}, 2, "set an input field's text"},
      {"slide", "slide <object> <value>", {A::Name, A::Number}, 2, "move a slider"},
      {"wait", "wait <seconds>", {A::Seconds}, 1, "run frames for that long on the run's clock"},
      {"wait-until", "wait-until <object> [timeout]", {A::Name, A::Seconds}, 1,
       "until the object is active (default 60 s)"},
      {"hold", "hold <control>[+<control>...] <seconds>", {A::Controls, A::Seconds}, 2,
       "hold driving controls: gas brake left right handbrake horn"},
      {"tap", "tap <control>", {A::Control}, 1, "press and let go of a driving control for one frame"},
      {"show", "show <object>", {A::Name}, 1, "print the object's state"},
      {"expect", "expect <object>.<field> <op> <value>", {A::Field, A::Op, A::Rest}, 3,
       "compare a field (see show) with == != < <= > >="},
      {"background", "background", {}, 0, "the app loses focus"},
      {"foreground", "foreground", {}, 0, "the app regains focus"},
      {"expect-active", "expect-active <object>", {A::Name}, 1, "the object is active"},
      {"expect-inactive", "expect-inactive <object>", {A::Name}, 1, "the object is not active"},
      {"expect-scene", "expect-scene <name>", {A::Word}, 1, "the active scene"},
      {"expect-pref", "expect-pref <key> <value>", {A::Word, A::Rest}, 2, "a stored value ((absent) if none)"},
      {"expect-event", "expect-event <name>", {A::Rest}, 1,
       "an analytics event of that name since the previous expect-event"},
      {"expect-log", "expect-log <text>", {A::Rest}, 1, "a log line containing the text"},
      {"drive-to", "drive-to <object or tag> [timeout]", {A::Name, A::Seconds}, 1,
       "drive there with the autopilot (default 600 s)"},
      {"drive-route", "drive-route [timeout]", {A::Seconds}, 0,
       "drive the level: trailer point, checkpoints, finish (default 600 s)"},
      {"relaunch", "relaunch", {}, 0, "a new process life on the same data folder"},
      {"quit", "quit", {}, 0, "end the script here (exit 0)"},
  };
  return kRules;
}

// Exact, case-sensitive match; null for an unknown verb, which parse turns into a list of the
// nearest ones.
const Rule* ruleFor(const std::string& verb) {
  for (const Rule& r : rules()) {
    if (verb == r.verb) return &r;
  }
  return nullptr;
}

// The words a '+' list may hold. The error message in checkWord spells the same list out by hand,
// so a new control goes in both.
const std::vector<std::string>& controlNames() {
  static const std::vector<std::string> kNames = {"gas", "brake", "left", "right", "handbrake", "horn"};
  return kNames;
}

// Every field `show` can print, on one kind of object or another.
const std::vector<std::string>& fieldNames() {
  // Parsing accepts no field outside this list, so one that objectFields can report but that is
  // missing here could not be used with expect. The message in checkWord names these fields too.
  static const std::vector<std::string> kNames = {
      "active",   "position", "position.x", "position.y", "position.z", "rotation",     "rotation.x",
      "rotation.y", "rotation.z", "velocity", "velocity.x", "velocity.y", "velocity.z", "speed",
      "gear",     "rpm",      "engine",     "text",       "value",      "input",        "volume",
      "clip",     "playing",  "interactable"};
  return kNames;
}

bool isField(const std::string& name) {
  for (const std::string& f : fieldNames()) {
    if (f == name) return true;
  }
  return false;
}

// "Truck_Hauler.position.x" → object "Truck_Hauler", field "position.x":
// the first split whose right side is a field, so names may hold dots.
bool splitField(const std::string& word, std::string* object, std::string* field) {
  for (std::size_t dot = word.find('.'); dot != std::string::npos; dot = word.find('.', dot + 1)) {
    // The dot must leave a name on its left, so ".speed" is refused. For "A.b.speed" the first dot
    // leaves "b.speed", which is no field, and the second gives object "A.b" and field "speed".
    if (dot > 0 && isField(word.substr(dot + 1))) {
      *object = word.substr(0, dot);
      *field = word.substr(dot + 1);
      return true;
    }
  }
  return false;
}


// Splits at every `by` and keeps empty parts, so that a stray separator is noticed instead of
// dropped.
std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, by)) out.push_back(part);
  // getline yields nothing after a final separator. Without this "gas+" would pass as plain "gas";
  // with it the parts are "gas" and "", and the empty one is refused as an unknown control.
  if (!s.empty() && s.back() == by) out.emplace_back();
  return out;
}

// Checks one word; the reason when it is wrong.
std::string checkWord(Arg kind, const std::string& w) {
  double v = 0.0;
  switch (kind) {
    case Arg::Number:
      if (!parseFinite(w, &v) || std::abs(v) > 1e9) return "'" + w + "' is not a number between -1e9 and 1e9";
      return "";
    case Arg::Seconds:
      if (!parseFinite(w, &v) || v < 0.0 || v > Script::kMaxSeconds) {
        return "'" + w + "' is not a duration between 0 and " + numberText(Script::kMaxSeconds) + " seconds";
      }
      return "";
    case Arg::Control:
    case Arg::Controls: {
      // A single control is not split, so "tap gas+left" fails as one unknown name while "hold
      // gas+left 2" passes.
      const auto parts = kind == Arg::Control ? std::vector<std::string>{w} : split(w, '+');
      for (const std::string& p : parts) {
        bool known = false;
        for (const std::string& c : controlNames()) known = known || c == p;
        if (!known) {
          return "no control '" + p + "'; the controls are gas, brake, left, right, handbrake, horn" +
                 (kind == Arg::Controls ? " (join several with +)" : "");
        }
      }
      return "";
    }
    case Arg::Field: {
      std::string object, field;
      if (splitField(w, &object, &field)) return "";
      const auto dot = w.find('.');
      // What follows the first dot is taken as the field that was meant: "Truck.sped" looks for
      // names near "sped". Without a dot there is nothing to compare, and the message ends after
      // the list of fields.
      const std::string asked = dot == std::string::npos ? "" : w.substr(dot + 1);
      return "'" + w + "' is not <object>.<field>; the fields are active, position, rotation, velocity (each with "
             ".x .y .z), speed, gear, rpm, engine, text, value, input, volume, clip, playing, interactable" +
             (asked.empty() ? std::string() : "; nearest to '" + asked + "': " +
                                                  quotedList(nearestNames(asked, fieldNames())));
    }
    case Arg::Op:
      if (!isComparison(w)) return "'" + w + "' is not one of == != < <= > >=";
      return "";
    // Names, single words and free text pass in any form here. Whether an object exists depends on
    // the game's state, so that is found out when the command runs.
    default: return "";
  }
}

// Joins the words from `from` on with single spaces, so runs of spaces or tabs in the script
// shrink to one: "type Field a   b" sets "a b". Gives an empty string when there are no words that
// far.
std::string restOf(const Script::Command& c, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < c.words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += c.words[i];
  }
  return out;
}

}  // namespace

const char* scriptLanguageHelp() {
  // Built on the first call and kept for the life of the process, which keeps the returned pointer
  // valid.
  static const std::string text = [] {
    std::string out = "Script commands (one a line, # starts a comment):\n";
    for (const Rule& r : rules()) {
      std::string usage = r.usage;
      // Pads the usage to 42 columns so the help texts line up; taking the larger size means a
      // longer usage is never cut.
      usage.resize(std::max<std::size_t>(usage.size(), 42), ' ');
      out += "  " + usage + " " + r.help + "\n";
    }
    return out;
  }();
  return text.c_str();
}

// Reads the whole file into memory and leaves the checking to parse. stat follows symbolic links,
// so a link to a regular file is accepted.
bool Script::load(const std::string& path, std::string* error) {
  name_ = path;
  const std::string shown = printable(path);
  struct stat st {};
  // A FIFO or a device would block or never end; only plain files are scripts.
  if (::stat(path.c_str(), &st) != 0) return *error = "tumblo: " + shown + ": cannot read the script", false;
  if (!S_ISREG(st.st_mode)) return *error = "tumblo: " + shown + ": not a regular file", false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = "tumblo: " + shown + ": cannot read the script", false;
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), error, path);
}

// Replaces any commands held before. It stops at the first bad line, and the commands read up to
// there stay in commands_, so a caller has to go by the result before it calls run.
bool Script::parse(const std::string& text, std::string* error, const std::string& name) {
  name_ = name;
  commands_.clear();
  std::istringstream in(text);
  std::string line;
  // Blank and comment lines are counted too, so the number in a message is the one an editor
  // shows.
  for (int number = 1; std::getline(in, line); ++number) {
    // getline leaves the '\r' of a file with Windows line ends; it is dropped so that it does not
    // end up in the command's text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' cuts the line wherever it stands, also inside free text: "type Field Bob #1" sets
    // "Bob".
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    Command c{number, line, {}};
    std::istringstream words(line);
    for (std::string w; words >> w;) c.words.push_back(w);
    if (c.words.empty()) continue;
    auto fail = [&](const std::string& why) {
      *error = "tumblo: " + printable(name_) + ":" + std::to_string(number) + ": " + printable(why);
      return false;
    };
    const Rule* rule = ruleFor(c.words[0]);
    if (!rule) {
      std::vector<std::string> verbs;
      for (const Rule& r : rules()) verbs.push_back(r.verb);
      return fail("unknown command '" + c.words[0] + "'; nearest: " + quotedList(nearestNames(c.words[0], verbs)));
    }
    const std::size_t args = c.words.size() - 1;
    const bool rest = !rule->args.empty() && rule->args.back() == Arg::Rest;
    // Words beyond the rule's list are allowed only when it ends in free text. "wait 1 2" has two
    // arguments for one place and fails; "expect-log a b c" has three for one place and passes.
    if (args < rule->required || (!rest && args > rule->args.size())) {
      return fail("wrong number of arguments for '" + c.words[0] + "' (" + rule->usage + ")");
    }
    // Bounded on both sides: optional arguments may be missing, and free text may have more words
    // than the rule has places.
    for (std::size_t i = 0; i < args && i < rule->args.size(); ++i) {
      if (const std::string why = checkWord(rule->args[i], c.words[i + 1]); !why.empty()) {
        return fail(c.words[0] + ": " + why);
      }
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

// Runs one checked command. On failure *found usually says what was there instead; commands that
// step the game may leave it empty, and run then works out why the game stopped.
bool Script::execute(Runner& runner, const Command& c, std::string* found, bool* quit) {
  // Taken from the runner anew for each command, so no reference to it is carried over a relaunch.
  engine::Runtime& rt = runner.runtime();
  Actions act(runner);
  const std::string& verb = c.words[0];
  const std::string arg = c.words.size() > 1 ? c.words[1] : "";
  // Numbers were checked when the script was read.
  auto numberAt = [&](std::size_t index, double fallback) {
    double v = fallback;
    if (c.words.size() > index) parseFinite(c.words[index], &v);
    return v;
  };
  // The object a name stands for, or why there is none.
  auto objectNamed = [&](const std::string& name) -> engine::GameObject* {
    // Two different failures: a name that is not known at all, for which knownName gives the
    // reason, and a known one whose object is not in the scenes loaded now.
    if (!act.knownName(name, Actions::Name::Object, found)) return nullptr;
    engine::GameObject* o = act.findAnyObject(name);
    if (!o) *found = "'" + printable(name) + "' is not in the loaded scenes (scene '" +
                     rt.scenes().activeScene().name() + "')";
    return o;
  };
  if (verb == "press") return act.press(arg, found);
  if (verb == "type") return act.type(arg, restOf(c, 2), found);
  if (verb == "slide") return act.slide(arg, static_cast<float>(numberAt(2, 0)), found);
  if (verb == "wait") return runner.stepFor(numberAt(1, 0));
  if (verb == "wait-until") return act.waitUntilActive(arg, numberAt(2, 60), found);
  if (verb == "hold" || verb == "tap") {
    bool horn = false;
    const HeldControls held = HeldControls::fromText(arg, &horn);
    // A tap is the shortest hold: one frame down.
    return act.hold(held, horn, verb == "tap" ? 0.0 : numberAt(2, 0), found);
  }
  if (verb == "show") {
    engine::GameObject* o = objectNamed(arg);
    if (!o) return false;
    std::printf("%s: %s\n", printable(arg).c_str(), printable(describe(*o)).c_str());
    // Flushed at once: stdout is buffered when it goes to a pipe or file, and the line would
    // otherwise appear after later messages on stderr.
    std::fflush(stdout);
    return true;
  }
  if (verb == "expect") {
    std::string objectName, fieldName;
    // The result needs no test, since parse accepted this word only after the same split
    // succeeded.
    splitField(arg, &objectName, &fieldName);
    engine::GameObject* o = objectNamed(objectName);
    if (!o) return false;
    // Words 0 to 2 are the verb, the field and the operator. "expect Label.text == Level 2"
    // compares with "Level 2".
    const std::string want = restOf(c, 3);
    std::vector<std::string> has;
    for (const Field& f : objectFields(*o)) {
      // The names are gathered on the way, so if the loop ends without a match the message can
      // list every field this object has.
      has.push_back(f.name);
      if (f.name != fieldName) continue;
      std::string error;
      if (compareField(f, c.words[2], want, &error)) return true;
      *found = error.empty() ? fieldName + "=" + f.text : error;
      return false;
    }
    *found = "'" + objectName + "' has no field '" + fieldName + "' (it has " + quotedList(has) + ")";
    return false;
  }
  if (verb == "drive-to" || verb == "drive-route") {
    const bool route = verb == "drive-route";
    if (!route && !act.knownName(arg, Actions::Name::Object, found)) return false;
    // The timeout is one word earlier for drive-route, which names no target: "drive-route 300"
    // has it at word 1, "drive-to Depot 300" at word 2.
    return act.drive(route ? std::string() : arg, numberAt(route ? 1 : 2, 600), found);
  }
  if (verb == "background" || verb == "foreground") {
    runner.setAppFocus(verb == "foreground");
    return true;
  }
  if (verb == "expect-active" || verb == "expect-inactive") {
    engine::GameObject* o = objectNamed(arg);
    if (!o) return false;
    const bool want = verb == "expect-active";
    if (o->activeInHierarchy() == want) return true;
    *found = o->activeInHierarchy() ? "active" : "inactive";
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
    // Has to be asked before the next line takes the events away. They are taken whether or not
    // the name was seen, so of two events in the same stretch only one can be checked by name.
    const bool seen = runner.sawEvent(name);
    runner.takeEventsSeen();
    return seen || (*found = "no event '" + name + "' since the previous expect-event", false);
  }
  if (verb == "expect-log") {
    const std::string text = restOf(c, 1);
    // Nothing is removed from the log here, so one line can satisfy several expect-log commands.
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
  // Reached only by a verb that has a rule but no branch above.
  return *found = "unhandled command", false;
}

// An empty script, or one whose commands all pass, ends with kExitOk. The first failure prints the
// script line, the command and what was found to stderr, and the rest is not run.
int Script::run(Runner& runner) {
  for (const Command& c : commands_) {
    std::string found;
    bool quit = false;
    const bool passed = execute(runner, c, &found, &quit);
    // The game quitting on purpose (the player's Quit) ends the script well.
    if (quit || runner.quitByGame()) return kExitOk;
    if (!passed) {
      // A step that was cut short gives no reason of its own. The game-time bound is asked about
      // first, then a signal; what remains is reported as the game having stopped.
      if (found.empty()) {
        found = runner.boundExceeded()              ? "the game-time bound"
                : engine::Runtime::signalReceived() ? "a termination signal; the store is saved"
                                                    : "the game stopped";
      }
      std::fprintf(stderr, "tumblo: %s:%d: %s\n  found: %s\n", printable(name_).c_str(), c.line,
                   printable(restOf(c, 0)).c_str(), printable(found).c_str());
      return kExitFailed;
    }
  }
  return kExitOk;
}

}  // namespace app
