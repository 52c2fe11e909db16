/*
 * Counts ad events per format by matching the first words of each log line; banner lines have
 * their own wording and all go under "banner".
 */
#include "app/ad_tally.h"

#include <sstream>
#include <vector>

namespace app {

namespace {

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Demands one word beyond the prefix, which is what lets note() index it: "failed to show" needs
// four words, so w[3] exists.
bool starts(const std::vector<std::string>& w, std::initializer_list<const char*> prefix) {
  if (w.size() < prefix.size() + 1) return false;  // and the format after it
  std::size_t i = 0;
  for (const char* p : prefix) {
    if (w[i++] != p) return false;
  }
  return true;
}

}  // namespace

// Longer prefixes must be tested before shorter ones: "load failed rewarded" would otherwise match
// "load" and count as a request for a format called "failed".
void AdTally::note(const std::string& line) {
  const auto w = wordsOf(line);
  // Banners say "banner <what> <unit>", full-screen formats "<what> <format> <unit>".
  if (starts(w, {"load", "banner"})) {
    ++byFormat_["banner"].requested;
  } else if (starts(w, {"banner", "loaded"})) {
    ++byFormat_["banner"].loaded;
  } else if (starts(w, {"banner", "load", "failed"})) {
    ++byFormat_["banner"].failedToLoad;
  } else if (starts(w, {"banner", "show"})) {
    ++byFormat_["banner"].shown;
  } else if (starts(w, {"load", "failed"})) {
    ++byFormat_[w[2]].failedToLoad;
  } else if (starts(w, {"load"})) {
    ++byFormat_[w[1]].requested;
  } else if (starts(w, {"loaded"})) {
    ++byFormat_[w[1]].loaded;
  } else if (starts(w, {"showing"})) {
    ++byFormat_[w[1]].shown;
  } else if (starts(w, {"failed", "to", "show"})) {
    ++byFormat_[w[3]].failedToShow;
  } else if (starts(w, {"closed"}) && line.find(", reward earned") != std::string::npos) {
    ++byFormat_[w[1]].rewardsEarned;
  }
}

}  // namespace app
