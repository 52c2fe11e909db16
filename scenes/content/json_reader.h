#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace scenes {

// Parses designer data. On a syntax error (or a number no double can hold)
// returns nullopt with one line naming the JSON path reached, e.g.
// "gameplay.levels[0].timeLimit: not valid JSON: number overflow ...".
std::optional<nlohmann::json> parseJson(const std::string& text, std::string& error);

// Reads designer data with one error line per problem, each naming its JSON
// path ("levels[3].checkpoints[1]: expected [x, y, z]"). A failed read
// returns a neutral value so loading goes on and every problem is reported.
class JsonReader {
 public:
  JsonReader(const nlohmann::json& node, std::string path, std::vector<std::string>& errors)
      : node_(&node), path_(std::move(path)), errors_(&errors) {}

  const std::string& path() const { return path_; }
  const nlohmann::json& node() const { return *node_; }
  bool has(const char* key) const { return node_->is_object() && node_->contains(key); }

  // Required members.
  JsonReader object(const char* key) const;
  // A list of objects; an entry of another kind is reported and left out.
  std::vector<JsonReader> array(const char* key, std::size_t minSize = 0) const;
  int integer(const char* key, int min, int max) const;
  double number(const char* key, double min, double max) const;
  bool boolean(const char* key) const;
  std::string string(const char* key, bool allowEmpty = false) const;
  glm::vec3 vec3(const char* key) const;
  std::vector<std::string> strings(const char* key, std::size_t minSize = 0) const;
  std::vector<double> numbers(const char* key, double min, double max, std::size_t minSize = 0) const;

  // A member or a list entry as it stands, checked for nothing (null when
  // absent): for checks that walk data already read.
  JsonReader child(const std::string& key) const;
  JsonReader at(std::size_t index) const;

  // Optional members: the fallback when absent, an error when present but wrong.
  int integer(const char* key, int min, int max, int fallback) const;
  double number(const char* key, double min, double max, double fallback) const;
  bool boolean(const char* key, bool fallback) const;
  std::string string(const char* key, const std::string& fallback) const;

  // Largest coordinate vec3() accepts, in metres.
  static constexpr double kMaxCoordinate = 1.0e6;

  // Problems reported so far in the whole read: a check across members
  // runs only when the members themselves read cleanly.
  std::size_t errorCount() const { return errors_->size(); }

  void fail(const std::string& message) const;
  void failAt(const char* key, const std::string& message) const;
  // Reports members nobody reads: a misspelt key would otherwise be ignored.
  void rejectUnknown(std::initializer_list<std::string_view> known) const;
  void rejectUnknown(std::span<const std::string_view> known) const;

 private:
  const nlohmann::json* member(const char* key, bool required) const;
  // Every entry of a list, whatever its kind.
  std::vector<JsonReader> entries(const char* key, std::size_t minSize) const;
  std::string pathOf(const char* key) const;

  static const nlohmann::json kNull;
  const nlohmann::json* node_;
  std::string path_;
  std::vector<std::string>* errors_;
};

}  // namespace scenes
