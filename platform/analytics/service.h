#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/analytics/analytics.h"
#include "platform/analytics/event_file.h"

namespace analytics {

struct Event {
  std::string wallTime;  // ISO-8601 UTC, as written to the file
  double gameTime = 0.0;
  std::uint64_t frame = 0;
  std::string name;
  std::vector<Parameter> parameters;
  std::optional<Amount> amount;  // an ad's paid event: what it earned
};

// The simulated analytics service of one runtime. It keeps every accepted
// event in memory (tests and the runner's trace read them) and, once opened
// on a data folder, appends each as one JSON line to analytics.jsonl there:
//   {"time": "2024-05-01T12:00:00.000Z", "event": "NAME", "params": {"p": "v"}}
// Events logged while collection is switched off are neither kept nor
// written, as the real service would not send them.
//
// Names: the game's catalogue uses spaces, dots, '=' and commas in event and
// parameter names, and names longer than 40 characters, so this service
// accepts any printable ASCII name of 1 to 100 characters outside the
// service's reserved prefixes. A rejected event logs one line and is dropped.
class Service final : public engine::RuntimeSystem {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr std::size_t kMaxNameLength = 100;
  static constexpr std::size_t kMaxValueLength = 500;
  static constexpr std::size_t kMaxParameters = 25;
  static constexpr std::size_t kMaxUserPropertyNameLength = 24;
  static constexpr std::size_t kMaxUserPropertyValueLength = 36;

  // The current runtime's service, added on first use; it records in memory
  // only until open() gives it a folder.
  static Service& instance();
  // The current runtime's service, appending to `folder`/analytics.jsonl
  // (the folder is created when missing). A later runtime opening the same
  // folder appends after the lines already there.
  static Service& open(const std::filesystem::path& folder);

  // Run options: which result the dependency check gives and how many
  // frames it takes (at least 1, so it never arrives in the frame it was
  // asked in).
  void setDependencyResult(DependencyStatus status) { dependencyResult_ = status; }
  DependencyStatus dependencyResult() const { return dependencyResult_; }
  void setDependencyDelayFrames(int frames);
  int dependencyDelayFrames() const { return dependencyDelayFrames_; }

  void checkAndFixDependencies(std::function<void(DependencyStatus)> continuation);
  std::size_t pendingChecks() const { return pending_.size(); }

  void setCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
  bool collectionEnabled() const { return collectionEnabled_; }
  void setUserProperty(const std::string& name, const std::string& value);
  const std::map<std::string, std::string>& userProperties() const { return userProperties_; }
  void setSessionTimeout(std::chrono::milliseconds timeout);
  std::chrono::milliseconds sessionTimeout() const { return sessionTimeout_; }

  void logEvent(const std::string& name, const std::vector<Parameter>& parameters = {},
                const std::optional<Amount>& amount = std::nullopt);
  const std::vector<Event>& events() const { return events_; }
  std::vector<std::string> eventNames() const;
  std::size_t droppedWhileDisabled() const { return droppedWhileDisabled_; }
  // Accepted events whose line could not be written to the opened file.
  std::size_t notOnFile() const { return notOnFile_; }

  // Empty until opened.
  std::filesystem::path filePath() const;

  void endOfFrame() override;

 private:
  struct PendingCheck {
    int framesLeft;
    std::function<void(DependencyStatus)> continuation;
    DependencyStatus result;
  };

  DependencyStatus dependencyResult_ = DependencyStatus::Available;
  int dependencyDelayFrames_ = 3;
  std::vector<PendingCheck> pending_;
  bool collectionEnabled_ = true;
  std::map<std::string, std::string> userProperties_;
  std::chrono::milliseconds sessionTimeout_{std::chrono::minutes(30)};
  std::vector<Event> events_;
  std::size_t droppedWhileDisabled_ = 0;
  std::size_t notOnFile_ = 0;
  std::unique_ptr<EventFile> file_;
};

}  // namespace analytics
