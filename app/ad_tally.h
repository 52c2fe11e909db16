#pragma once

#include <map>
#include <string>

namespace app {

// What the ad network did in a run, by format, counted from its own lines.
struct AdCounts {
  int requested = 0;
  int loaded = 0;
  int failedToLoad = 0;
  int shown = 0;
  int failedToShow = 0;
  int rewardsEarned = 0;
};

class AdTally {
 public:
  // One line of the network, without its clock ("loaded rewarded ca-...").
  void note(const std::string& line);
  const std::map<std::string, AdCounts>& byFormat() const { return byFormat_; }

 private:
  std::map<std::string, AdCounts> byFormat_;
};

}  // namespace app
