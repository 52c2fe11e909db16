// Feeds arbitrary bytes to the ad network's simulation profile reader, as
// --ads-profile would. Besides crashes and undefined behaviour: every problem
// is one printable line with its path, and whatever is read stays inside
// the ranges the simulation relies on (rates 0..1, latencies ordered and
// non-negative, paid values ordered).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_checks.h"
#include "platform/adsdk/profile.h"

namespace {

void requireRate(double rate) {
  if (!(rate >= 0.0 && rate <= 1.0)) std::abort();
}

void requireRange(const adsdk::Range& range) {
  if (!(range.min >= 0.0 && range.min <= range.max && std::isfinite(range.max))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nlohmann::json root = nlohmann::json::parse(data, data + size, nullptr, false);
  if (root.is_discarded()) return 0;
  std::vector<std::string> problems;
  const adsdk::Profile profile = adsdk::Profile::fromJson(root, problems);
  for (const std::string& line : problems) {
    fuzz::requirePrintableLine(line);
    if (line.rfind("$", 0) != 0) std::abort();
  }
  requireRange(profile.initialization.latency);
  requireRange(profile.consent.latency);
  for (const adsdk::FormatProfile& f : profile.formats) {
    requireRate(f.fillRate);
    requireRate(f.loadErrorRate);
    requireRate(f.failToOpenRate);
    requireRate(f.watchToEndRate);
    requireRate(f.clickRate);
    requireRate(f.paid.missingRate);
    requireRange(f.loadLatency);
    if (f.paid.minMicros < 0 || f.paid.maxMicros < f.paid.minMicros) std::abort();
    for (double s : {f.watchSeconds, f.earlyCloseSeconds, f.expirySeconds, f.collapsedAfterSeconds}) {
      if (!(s >= 0.0 && std::isfinite(s))) std::abort();
    }
  }
  return 0;
}
