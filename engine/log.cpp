/*
 * Formats log lines and routes them to the current runtime's channel, or straight to stderr while
 * no runtime exists. In the channel, write() obeys the off switch and report() goes round it; both
 * end in emit(), which picks the installed sink or stderr.
 */
#include "engine/log.h"

#include <cstdio>
#include <string>

#include "engine/runtime.h"

namespace engine {

const char* toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void writeStderr(LogLevel level, std::string_view message) {
  std::string line;
  // The 12 spare bytes cover the longest tag and the newline: "[warning] " is 10 characters, plus
  // 1. Building the whole line first lets a single fwrite send it.
  line.reserve(message.size() + 12);
  line += '[';
  line += toString(level);
  line += "] ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void LogChannel::setSink(LogSink sink) { sink_ = std::move(sink); }
void LogChannel::resetSink() { sink_ = nullptr; }

void LogChannel::emit(LogLevel level, std::string_view message) {
  // An empty std::function tests false, so resetSink() brings stderr back.
  if (sink_) {
    sink_(level, message);
  } else {
    writeStderr(level, message);
  }
}

void LogChannel::write(LogLevel level, std::string_view message) {
  if (enabled_ || ignoreOffSwitch_) emit(level, message);
}

void LogChannel::report(LogLevel level, std::string_view message) { emit(level, message); }

namespace {
LogChannel* channel() { return Runtime::hasCurrent() ? &Runtime::current().log() : nullptr; }

void writeVia(LogLevel level, std::string_view message) {
  if (auto* c = channel()) {
    c->write(level, message);
  } else {
    writeStderr(level, message);
  }
}
}  // namespace

void Log::info(std::string_view message) { writeVia(LogLevel::Info, message); }
void Log::warning(std::string_view message) { writeVia(LogLevel::Warning, message); }
void Log::error(std::string_view message) { writeVia(LogLevel::Error, message); }

void Log::report(LogLevel level, std::string_view message) {
  if (auto* c = channel()) {
    c->report(level, message);
  } else {
    writeStderr(level, message);
  }
}

void Log::setEnabled(bool enabled) {
  // Without a runtime the setting is dropped, and enabled() goes on answering true.
  if (auto* c = channel()) c->setEnabled(enabled);
}

bool Log::enabled() {
  auto* c = channel();
  return c ? c->enabled() : true;
}

}  // namespace engine
