/*
 * Holds the one Settings value of the process, which settings() hands out by reference, so a
 * change reaches every later reader.
 */
#include "platform/vehicle/vehicle_settings.h"

#include <string>

#include "engine/log.h"
#include "engine/process_reset.h"

namespace vehicle {

namespace {
Settings current;
engine::ProcessResetEntry reset([] { current = Settings{}; });
}  // namespace

Settings& settings() { return current; }

void setMobileScheme(MobileScheme scheme) { current.mobileScheme = scheme; }

void setMobileScheme(int scheme) {
  // Checked as an int before the cast, so 3 or -1 never becomes a MobileScheme.
  if (scheme < 0 || scheme > static_cast<int>(MobileScheme::SteeringWheel)) {
    engine::Log::warning("vehicle: mobile scheme " + std::to_string(scheme) +
                         " is not 0, 1 or 2; kept the current one");
    return;
  }
  setMobileScheme(static_cast<MobileScheme>(scheme));
}

}  // namespace vehicle
