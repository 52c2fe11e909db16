#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Per-runtime log state. The off switch silences the game's own lines for the
// rest of the process; reports about the player's data and the process itself
// bypass it so they are never lost.
class LogChannel {
 public:
  void setSink(LogSink sink);
  void resetSink();
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  void setIgnoreOffSwitch(bool ignore) { ignoreOffSwitch_ = ignore; }
  bool ignoreOffSwitch() const { return ignoreOffSwitch_; }

  void write(LogLevel level, std::string_view message);
  void report(LogLevel level, std::string_view message);

 private:
  void emit(LogLevel level, std::string_view message);

  LogSink sink_;
  bool enabled_ = true;
  bool ignoreOffSwitch_ = false;
};

// Static facade over the current runtime's channel; without a runtime it
// writes to stderr.
class Log {
 public:
  static void info(std::string_view message);
  static void warning(std::string_view message);
  static void error(std::string_view message);
  // Runtime reports (store, content, crashes): never silenced.
  static void report(LogLevel level, std::string_view message);
  static void setEnabled(bool enabled);
  static bool enabled();
};

void writeStderr(LogLevel level, std::string_view message);

}  // namespace engine
