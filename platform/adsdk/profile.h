#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/adsdk/types.h"

namespace adsdk {

// Seconds of real time; a value is drawn uniformly between the bounds.
struct Range {
  double min = 0.0;
  double max = 0.0;
};

struct PaidProfile {
  std::int64_t minMicros = 1000;
  std::int64_t maxMicros = 20000;
  std::string currency = "USD";
  AdValue::Precision precision = AdValue::Precision::Estimated;
  double missingRate = 0.0;  // share of paid events that carry no value
};

// How the simulated network and user treat one format.
struct FormatProfile {
  double fillRate = 1.0;
  Range loadLatency{0.3, 1.2};
  double loadErrorRate = 0.0;  // checked before the fill rate
  int loadErrorCode = kErrorNetwork;
  std::string loadErrorMessage = "Network error: the request timed out.";
  double failToOpenRate = 0.0;
  int showErrorCode = kErrorInternal;
  std::string showErrorMessage = "Internal error: the ad could not be presented.";
  double watchSeconds = 5.0;       // a full watch, after which the user closes the ad
  double watchToEndRate = 1.0;     // share of shows watched to the end (reward granted)
  double earlyCloseSeconds = 2.0;  // when the user closes early instead
  double clickRate = 0.0;
  double expirySeconds = 3600.0;   // a loaded ad can no longer be shown after this; 0 never
  double collapsedAfterSeconds = 4.0;  // a collapsible banner folds up after this
  PaidProfile paid;
  Reward reward;
};

struct ConsentProfile {
  bool required = false;     // the user lives where consent is required
  bool userAccepts = true;   // answer given on the consent form
  Range latency{0.1, 0.4};   // consent information update
  double formSeconds = 1.5;  // how long the user looks at the form
  std::string updateError;   // non-empty: the information update fails with this
  std::string formError;     // non-empty: the form fails to load with this
};

struct InitProfile {
  bool fails = false;
  Range latency{0.2, 0.6};
};

struct Profile {
  std::uint64_t seed = 1;
  InitProfile initialization;
  ConsentProfile consent;
  std::array<FormatProfile, kFormatCount> formats = defaultFormats();

  FormatProfile& format(Format f) { return formats[static_cast<int>(f)]; }
  const FormatProfile& format(Format f) const { return formats[static_cast<int>(f)]; }

  static std::array<FormatProfile, kFormatCount> defaultFormats();

  // Reads the fields present in `json` over the defaults. Every field that is
  // wrong adds one line with its path to `problems` and keeps its default.
  static Profile fromJson(const nlohmann::json& json, std::vector<std::string>& problems);
  // Reads a profile file. Each problem (a file that cannot be read or
  // parsed, a wrong or unknown setting) adds one line naming the file to
  // `problems`; the profile is only to be used when there are none.
  static Profile loadFile(const std::filesystem::path& file, std::vector<std::string>& problems);
  // The same, logging each problem as one error line and keeping the
  // defaults of whatever was wrong.
  static Profile loadFile(const std::filesystem::path& file);
};

}  // namespace adsdk
