/*
 * Declares a component made of plain public data, with two static events and read-only access to
 * one shared reference. The reference is private and is cleared through a befriended reset struct.
 */
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/ui/event.h"

namespace game {

// Holds the designers' remote-configuration entries. Nothing is fetched:
// the entries are scene data with no behaviour attached.
class FirebaseRemoteConfigHandler : public engine::Behaviour {
 public:
  struct remoteData {
    enum class Type : std::int32_t { String = 0, Number = 1, Bool = 2 };
    std::string key;
    // The value and its default are held as text whatever valueType says, so a reader has to
    // convert them according to that type.
    std::string value;
    std::string defaultvalue;
    Type valueType = Type::String;
  };

  static const engine::Ref<FirebaseRemoteConfigHandler>& Instance() { return instance_; }
  static engine::Event<> RemoteConfigUpdated;
  static engine::Event<> RemoteConfigureFailed;

  std::vector<remoteData> RemoteData;
  std::map<std::string, std::any> dict;
  bool initialized = false;

 private:
  friend struct FirebaseRemoteConfigReset;
  void PrintStatus(const std::string& message, bool errorLog = false) const;

  static engine::Ref<FirebaseRemoteConfigHandler> instance_;
};

}  // namespace game
