/*
 * Models the Java classes the game calls by name. Each class is a table of callables keyed by Java
 * member name, and findJavaClass hands out the table. An object is a JavaInstance record: the
 * intent's constructor, setters and putExtra fill it, and the getters read it back. The tables
 * touch the rest of the program at two points, where startActivity passes a checked intent to the
 * Bridge and where currentActivity asks the Bridge for its activity. Arguments that fail a check
 * raise JavaException.
 */
#include "platform/android/java_classes.h"

#include "platform/android/bridge.h"

namespace android {

namespace {

// Callers count from zero and the message from one: index 0 reads "argument 1 must be a string".
std::string argumentError(const std::string& what, std::size_t index, const char* expected) {
  return what + ": argument " + std::to_string(index + 1) + " must be " + expected;
}

// Run this before stringArg or objectArg, which index the list without checking its size.
void expectArgs(const JavaArgs& args, std::size_t count, const std::string& what) {
  if (args.size() != count) {
    throw JavaException(what + ": takes " + std::to_string(count) + " argument(s), got " +
                        std::to_string(args.size()));
  }
}

// The reference points into `args`, so it lasts only as long as that list; text that must outlive
// the call is copied.
const std::string& stringArg(const JavaArgs& args, std::size_t i, const std::string& what) {
  if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
  throw JavaException(argumentError(what, i, "a string"));
}

const AndroidJavaObject& objectArg(const JavaArgs& args, std::size_t i, const std::string& what,
                                   const char* className) {
  const auto* o = std::get_if<AndroidJavaObject>(&args[i]);
  // The null tests come first, so the class name is read only from a real object. Names must match
  // exactly, with no notion of subclasses.
  if (!o || o->isNull() || o->className() != className) {
    // The joined string is a temporary that lives until the whole expression ends, long enough for
    // argumentError to copy it.
    throw JavaException(argumentError(what, i, (std::string("a ") + className).c_str()));
  }
  return *o;
}

// Both member tables start empty, which is how a getter later tells "never set" from an empty
// string.
std::shared_ptr<JavaInstance> newInstance(const char* className) {
  auto instance = std::make_shared<JavaInstance>();
  instance->className = className;
  return instance;
}

// Reads a string member, or null when it was never set.
JavaResult stringMember(const AndroidJavaObject& self, const std::string& name) {
  const auto& strings = self.instance()->strings;
  const auto it = strings.find(name);
  if (it == strings.end()) return std::monostate{};
  return it->second;
}

// The builder-style setters return the intent itself.
auto setter(std::string member, std::string what) {
  // The lambda owns its two names because it stays in the class table long after setter() has
  // returned.
  return [member = std::move(member), what = std::move(what)](const AndroidJavaObject& self,
                                                              const JavaArgs& args) -> JavaResult {
    expectArgs(args, 1, what);
    // The right side is evaluated first, so an argument of the wrong type throws before the map
    // gains an entry.
    self.instance()->strings[member] = stringArg(args, 0, what);
    return self;
  };
}

JavaResult constant(const char* value) { return std::string(value); }

JavaClass intentClass() {
  const std::string name = kIntentClass;
  JavaClass c;
  // With no argument the action stays unset and getAction returns null; with one, that argument is
  // the action.
  c.constructor = [name](const JavaArgs& args) {
    if (args.size() > 1)
      throw JavaException(name + ": no constructor takes " + std::to_string(args.size()) +
                          " arguments");
    auto intent = newInstance(kIntentClass);
    if (args.size() == 1) intent->strings["action"] = stringArg(args, 0, name + ".<init>");
    return intent;
  };
  for (const auto& [field, value] :
       std::vector<std::pair<const char*, const char*>>{{"ACTION_SEND", kActionSend},
                                                        {"ACTION_CHOOSER", kActionChooser},
                                                        {"EXTRA_SUBJECT", kExtraSubject},
                                                        {"EXTRA_TEXT", kExtraText},
                                                        {"EXTRA_TITLE", kExtraTitle},
                                                        {"EXTRA_INTENT", kExtraIntent}}) {
    // Copying the pointer is enough: it refers to a constant with static storage, while the list
    // being looped over is gone after the loop.
    c.staticFields[field] = [value = value] { return constant(value); };
  }
  c.staticMethods["createChooser"] = [name](const JavaArgs& args) -> JavaResult {
    const std::string what = name + ".createChooser";
    expectArgs(args, 2, what);
    const AndroidJavaObject& target = objectArg(args, 0, what, kIntentClass);
    auto chooser = newInstance(kIntentClass);
    chooser->strings["action"] = kActionChooser;
    // The wrapped intent goes in as an object extra, so getStringExtra on this key returns null.
    chooser->extras.emplace_back(kExtraIntent, target);
    chooser->extras.emplace_back(kExtraTitle, stringArg(args, 1, what));
    return AndroidJavaObject(chooser);
  };
  c.methods["setAction"] = setter("action", name + ".setAction");
  c.methods["setType"] = setter("type", name + ".setType");
  c.methods["putExtra"] = [name](const AndroidJavaObject& self,
                                 const JavaArgs& args) -> JavaResult {
    const std::string what = name + ".putExtra";
    expectArgs(args, 2, what);
    const std::string& key = stringArg(args, 0, what);
    auto& extras = self.instance()->extras;
    // A key put again replaces its value, as in a Java bundle.
    for (auto& [k, v] : extras) {
      if (k == key) {
        // The value changes in place, so order holds: putting A, B, then A again leaves A first.
        v = args[1];
        return self;
      }
    }
    extras.emplace_back(key, args[1]);
    return self;
  };
  c.methods["getAction"] = [](const AndroidJavaObject& self, const JavaArgs&) {
    return stringMember(self, "action");
  };
  c.methods["getType"] = [](const AndroidJavaObject& self, const JavaArgs&) {
    return stringMember(self, "type");
  };
  c.methods["getStringExtra"] = [name](const AndroidJavaObject& self,
                                       const JavaArgs& args) -> JavaResult {
    const std::string what = name + ".getStringExtra";
    expectArgs(args, 1, what);
    const std::string& key = stringArg(args, 0, what);
    for (const auto& [k, v] : self.instance()->extras) {
      if (k == key) {
        // A value that is not a string counts as absent. Since putExtra keeps keys unique, the
        // loop then runs out and returns null.
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
      }
    }
    return std::monostate{};
  };
  return c;
}

JavaClass activityClass() {
  JavaClass c;
  // The receiver is ignored, as the current runtime's bridge does the work whichever activity
  // handle was used.
  c.methods["startActivity"] = [](const AndroidJavaObject&, const JavaArgs& args) -> JavaResult {
    const std::string what = std::string(kActivityClass) + ".startActivity";
    expectArgs(args, 1, what);
    Bridge::instance().startActivity(objectArg(args, 0, what, kIntentClass));
    return std::monostate{};
  };
  return c;
}

JavaClass playerClass() {
  JavaClass c;
  // Asked anew on each read, because this table is static while the activity belongs to the
  // current runtime's bridge.
  c.staticFields["currentActivity"] = [] {
    return JavaResult(Bridge::instance().currentActivity());
  };
  return c;
}

}  // namespace

// Lets the bridge make an activity although the class table gives the game no constructor for one.
std::shared_ptr<JavaInstance> newActivityInstance() { return newInstance(kActivityClass); }

const JavaClass* findJavaClass(const std::string& name) {
  // Built on the first call and never changed, so returned pointers stay valid and callers may
  // keep them.
  static const std::map<std::string, JavaClass> classes = {
      {kIntentClass, intentClass()},
      {kActivityClass, activityClass()},
      {kPlayerClass, playerClass()},
  };
  const auto it = classes.find(name);
  return it == classes.end() ? nullptr : &it->second;
}

}  // namespace android
