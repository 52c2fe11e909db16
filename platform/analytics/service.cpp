/*
 * Checks, stamps and stores the game's analytics events, and simulates the dependency check. The
 * free functions at the end forward to Service::instance(), which works on the current runtime, so
 * one must exist before they are called. logEvent validates first, then looks at the collection
 * switch, then appends a line if open() has set a file, and last keeps the event in memory.
 * Dependency checks wait in pending_ until endOfFrame has counted them down and posted their
 * continuations to the runtime's task queue.
 */
#include "platform/analytics/service.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/time.h"

namespace analytics {

namespace {

// Read in both directions, by toString and parseDependencyStatus, so a new enumerator needs a row
// here and a larger array size. Without its row it would print as "UnavailableOther" and could not
// be parsed.
constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

// Compared case-sensitively and only at the start: "ga_x" is refused, while "GA_x" and "gas" pass.
constexpr std::array<std::string_view, 3> kReservedPrefixes{"firebase_", "google_", "ga_"};

std::string wallTimeNow() {
  using namespace std::chrono;
  // The game's clock: in a headless run it follows the run's clock.
  const auto now = engine::Runtime::hasCurrent() ? engine::Time::now() : system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // strftime has no milliseconds, so they are taken from the same instant as the seconds; a second
  // clock reading could fall in another second. 1714564800007 ms since the epoch leaves 7, padded
  // to give "2024-05-01T12:00:00.007Z".
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%03dZ", static_cast<int>(millis));
  return std::string(buf, n) + frac;
}

// Why a name is refused, or empty when it is fine.
std::string checkName(const std::string& name) {
  if (name.empty()) return "is empty";
  if (name.size() > Service::kMaxNameLength) {
    return "is longer than " + std::to_string(Service::kMaxNameLength) + " characters";
  }
  // Space (0x20) to '~' (0x7e) pass; tabs, newlines and each byte of a multi-byte UTF-8 character
  // do not.
  for (unsigned char c : name) {
    if (c < 0x20 || c > 0x7e) return "holds a character outside printable ASCII";
  }
  for (std::string_view prefix : kReservedPrefixes) {
    if (name.starts_with(prefix))
      return "starts with the reserved prefix \"" + std::string(prefix) + "\"";
  }
  return {};
}

// User property names are the service's strict kind: a letter, then
// letters, digits and underscores.
bool isIdentifier(const std::string& name) {
  const auto letter = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  // The first character has the narrower rule: "level_2" passes, "2nd" and "_x" do not.
  if (name.empty() || !letter(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

std::string describe(const std::string& eventName) {
  return "analytics: event \"" + eventName + "\"";
}

}  // namespace

// Never null: a value outside the table falls back to the last name. The text is a literal, so
// callers may keep the pointer.
const char* toString(DependencyStatus status) {
  for (const auto& [s, name] : kStatusNames) {
    if (s == status) return name;
  }
  return "UnavailableOther";
}

// Exact match only; "available" in lower case gives nullopt.
std::optional<DependencyStatus> parseDependencyStatus(std::string_view name) {
  for (const auto& [s, text] : kStatusNames) {
    if (name == text) return s;
  }
  return std::nullopt;
}

// Looked up on each call rather than cached in a static, so after a change of runtime the calls
// reach that runtime's own events and settings.
Service& Service::instance() {
  engine::Runtime& rt = engine::Runtime::current();
  if (auto* s = rt.system<Service>()) return *s;
  return rt.addSystem<Service>();
}

Service& Service::open(const std::filesystem::path& folder) {
  Service& s = instance();
  if (folder.empty()) {
    engine::Log::warning("analytics: no data folder given; events stay in memory only");
    return s;
  }
  const std::filesystem::path path = folder / kFileName;
  // Opening the same path again keeps the current file; another path replaces it. Events already
  // in memory are not copied to the new file.
  if (!s.file_ || s.file_->path() != path) s.file_ = std::make_unique<EventFile>(path);
  return s;
}

// Gives the path even if the file could not be opened, since EventFile keeps it either way.
std::filesystem::path Service::filePath() const {
  return file_ ? file_->path() : std::filesystem::path();
}

void Service::setDependencyDelayFrames(int frames) {
  if (frames < 1) {
    engine::Log::warning("analytics: dependency check delay of " + std::to_string(frames) +
                         " frames raised to 1; the result never comes inside the call");
    frames = 1;
  }
  dependencyDelayFrames_ = frames;
}

void Service::checkAndFixDependencies(std::function<void(DependencyStatus)> continuation) {
  // Delay and result are fixed at the time of the call; changing the run options later affects
  // only checks asked for afterwards.
  pending_.push_back({dependencyDelayFrames_, std::move(continuation), dependencyResult_});
}

void Service::endOfFrame() {
  // The check "runs" for a number of frames, then hands its result to the
  // main-thread queue, where the game sees it in the next frame's task phase.
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A delay of 3 counts 2, 1, 0 and is posted by the third endOfFrame after the call; a delay of
    // 1 by the first.
    if (--it->framesLeft > 0) {
      ++it;
      continue;
    }
    // Posted, not called here, so a continuation that asks for another check does not grow
    // pending_ while this loop walks it.
    engine::Runtime::current().tasks().post(
        [continuation = std::move(it->continuation), result = it->result] {
          // Calling an empty std::function would throw, so a check without a continuation just
          // ends.
          if (continuation) continuation(result);
        });
    it = pending_.erase(it);
  }
}

void Service::setUserProperty(const std::string& name, const std::string& value) {
  if (!isIdentifier(name) || name.size() > kMaxUserPropertyNameLength) {
    engine::Log::warning("analytics: user property name \"" + name +
                         "\" refused (a letter, then letters, digits or '_', at most " +
                         std::to_string(kMaxUserPropertyNameLength) + " characters)");
    return;
  }
  // Counts bytes, so a two-byte UTF-8 letter uses two of the 36. A refused value leaves the
  // earlier one in place.
  if (value.size() > kMaxUserPropertyValueLength) {
    engine::Log::warning("analytics: value of user property \"" + name + "\" is longer than " +
                         std::to_string(kMaxUserPropertyValueLength) + " characters; refused");
    return;
  }
  userProperties_[name] = value;
}

void Service::setSessionTimeout(std::chrono::milliseconds timeout) {
  // Zero is accepted; a refused timeout keeps the previous one.
  if (timeout.count() < 0) {
    engine::Log::warning("analytics: negative session timeout (" + std::to_string(timeout.count()) +
                         " ms) ignored");
    return;
  }
  sessionTimeout_ = timeout;
}

void Service::logEvent(const std::string& name, const std::vector<Parameter>& parameters,
                       const std::optional<Amount>& amount) {
  // The checks run before the collection switch is read, so a bad name is warned about even while
  // collection is off, and is not counted in droppedWhileDisabled_.
  if (const std::string why = checkName(name); !why.empty()) {
    engine::Log::warning(describe(name) + " dropped: its name " + why);
    return;
  }
  if (parameters.size() > kMaxParameters) {
    engine::Log::warning(describe(name) + " dropped: " + std::to_string(parameters.size()) +
                         " parameters, at most " + std::to_string(kMaxParameters));
    return;
  }
  // Everything is checked before anything is stored: one bad parameter drops the whole event, not
  // just itself.
  for (const Parameter& p : parameters) {
    if (const std::string why = checkName(p.name); !why.empty()) {
      engine::Log::warning(describe(name) + " dropped: parameter name \"" + p.name + "\" " + why);
      return;
    }
    if (p.value.size() > kMaxValueLength) {
      engine::Log::warning(describe(name) + " dropped: value of \"" + p.name +
                           "\" is longer than " + std::to_string(kMaxValueLength) + " characters");
      return;
    }
  }
  if (!collectionEnabled_) {
    ++droppedWhileDisabled_;
    return;
  }

  // The initialisers follow the field order of Event; a field added there must be added here at
  // the same place.
  Event event{wallTimeNow(), engine::Time::time(), engine::Time::frameCount(), name, parameters, amount};
  if (file_) {
    nlohmann::ordered_json line;
    line["time"] = event.wallTime;
    line["event"] = event.name;
    line["params"] = nlohmann::ordered_json::object();
    // A repeated parameter name overwrites the earlier value in the line, while the event in
    // memory keeps both.
    for (const Parameter& p : parameters) line["params"][p.name] = p.value;
    // The nested pairs become a JSON object, such as {"valueMicros":2500000,"currencyCode":"USD"}.
    // Without an amount the key is left out.
    if (amount) line["amount"] = {{"valueMicros", amount->valueMicros}, {"currencyCode", amount->currencyCode}};
    // Bytes that are not UTF-8 are replaced rather than failing the line.
    if (!file_->append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))) {
      // The event still goes to memory below. Events logged with no file opened are not counted
      // here.
      ++notOnFile_;
    }
  }
  // Moved last, because the line above is built from its fields.
  events_.push_back(std::move(event));
}

std::vector<std::string> Service::eventNames() const {
  std::vector<std::string> names;
  names.reserve(events_.size());
  for (const Event& e : events_) names.push_back(e.name);
  return names;
}

void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  Service::instance().checkAndFixDependencies(std::move(continuation));
}
void setAnalyticsCollectionEnabled(bool enabled) {
  Service::instance().setCollectionEnabled(enabled);
}
void setUserProperty(const std::string& name, const std::string& value) {
  Service::instance().setUserProperty(name, value);
}
void setSessionTimeoutDuration(std::chrono::milliseconds timeout) {
  Service::instance().setSessionTimeout(timeout);
}
void logEvent(const std::string& name) { Service::instance().logEvent(name); }
void logEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue,
              const std::optional<Amount>& amount) {
  // The inner braces make one Parameter, the outer ones a vector of it. An empty parameter name
  // therefore drops the event in checkName.
  Service::instance().logEvent(name, {{parameterName, parameterValue}}, amount);
}
void logEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  Service::instance().logEvent(name, parameters);
}

}  // namespace analytics
