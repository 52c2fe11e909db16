#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Game-facing preference calls, forwarded to the current runtime's store.
// Writes stay in memory until save().
class Prefs {
 public:
  static bool hasKey(const std::string& key);
  static int32_t getInt(const std::string& key, int32_t def = 0);
  static float getFloat(const std::string& key, float def = 0.0f);
  static std::string getString(const std::string& key, const std::string& def = "");
  static void setInt(const std::string& key, int32_t value);
  static void setFloat(const std::string& key, float value);
  static void setString(const std::string& key, const std::string& value);
  static void deleteKey(const std::string& key);
  static void deleteAll();
  static bool save();
};

}  // namespace engine
