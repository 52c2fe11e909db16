#pragma once

#include <cstdint>
#include <string>

namespace app {

// Many seeded autoplays in parallel child processes, one data folder each,
// gathered into a report folder: runs/<seed>/ (output, summary, inputs),
// summary.json, and index.html with plots.
struct SoakOptions {
  std::uint64_t firstSeed = 1;
  std::uint64_t lastSeed = 20;
  int jobs = 2;
  int levels = 8;
  std::string adsProfile;
  std::string content;
  std::string report = "soak-report";
  double maxGameSeconds = 0.0;  // per run; 0: levels × 400 s
  double wallSeconds = 900.0;   // a run still going after this is killed and counted as hung
  bool plots = true;
};

// "1-200" or "7": false when it is not a range of whole numbers.
bool parseSeedRange(const std::string& text, std::uint64_t* first, std::uint64_t* last);

// Runs the soak; the exit code: 0 when every run exited 0, 1 when one did
// not (or the report could not be made), 2 for a report folder that cannot
// be written.
int runSoak(const SoakOptions& options, const std::string& programPath);

}  // namespace app
