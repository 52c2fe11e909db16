#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

// Result of the dependency check: the service works on this device, or why
// it does not.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* toString(DependencyStatus status);
// The enumerator's name as toString gives it, for run options.
std::optional<DependencyStatus> parseDependencyStatus(std::string_view name);

struct Parameter {
  std::string name;
  std::string value;
  friend bool operator==(const Parameter&, const Parameter&) = default;
};

// What an ad earned, as the ad network reported it. Kept as a number next to
// the event the game logs about it, so revenue can be summed.
struct Amount {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
  friend bool operator==(const Amount&, const Amount&) = default;
};

// The user property the service defines for how the user signed up.
inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

// The calls the game makes, on the current runtime's service (see
// service.h). All on the main thread.

// Checks (and would fix) what the service needs on the device. The result
// comes a few frames later, on the main thread, never inside this call.
void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
void setAnalyticsCollectionEnabled(bool enabled);
void setUserProperty(const std::string& name, const std::string& value);
void setSessionTimeoutDuration(std::chrono::milliseconds timeout);
void logEvent(const std::string& name);
void logEvent(const std::string& name, const std::string& parameterName,
              const std::string& parameterValue, const std::optional<Amount>& amount = std::nullopt);
void logEvent(const std::string& name, const std::vector<Parameter>& parameters);

}  // namespace analytics
