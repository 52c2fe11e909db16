#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/android/android_java.h"

namespace android {

// The Android player class whose static "currentActivity" is the game's
// activity.
inline constexpr const char* kPlayerClass = "com.tumblo.player.GamePlayer";
inline constexpr const char* kActivityClass = "android.app.Activity";
inline constexpr const char* kIntentClass = "android.content.Intent";

// Android's values for the Intent constants the game reads.
inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
inline constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kExtraText = "android.intent.extra.TEXT";
inline constexpr const char* kExtraTitle = "android.intent.extra.TITLE";
inline constexpr const char* kExtraIntent = "android.intent.extra.INTENT";

// The state of one simulated Java object.
struct JavaInstance {
  std::string className;
  // Simple string members by name (an Intent's action and type).
  std::map<std::string, std::string> strings;
  // An Intent's extras, in the order they were put.
  std::vector<std::pair<std::string, JavaArg>> extras;
};

using JavaArgs = std::vector<JavaArg>;

// What the simulation knows of one Java class.
struct JavaClass {
  // Empty when the class has no public constructor.
  std::function<std::shared_ptr<JavaInstance>(const JavaArgs&)> constructor;
  std::map<std::string, std::function<JavaResult()>> staticFields;
  std::map<std::string, std::function<JavaResult(const JavaArgs&)>> staticMethods;
  std::map<std::string, std::function<JavaResult(const AndroidJavaObject& self, const JavaArgs&)>>
      methods;
};

// nullptr for a class the simulation does not have.
const JavaClass* findJavaClass(const std::string& name);
// A fresh activity object (one per runtime, made by the bridge).
std::shared_ptr<JavaInstance> newActivityInstance();

}  // namespace android
