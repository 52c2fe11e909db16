/*
 * Gathers a finished run's figures into one JSON object and writes such an object to disk. Keys
 * keep the order they are added in, so summaries of different runs line up. The two functions
 * share no state, and the writer takes any JSON.
 */
#include "app/run_summary.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace app {

nlohmann::ordered_json runSummary(const Runner& runner, const Autoplay* autoplay, int exitCode) {
  nlohmann::ordered_json out;
  out["seed"] = runner.options().seed;
  out["exitCode"] = exitCode;
  out["gameSeconds"] = runner.gameTime();
  if (autoplay) {
    out["stopped"] = autoplay->failure();
    // An ordered object stores its members in a vector, so this reference holds only until the
    // next key is added to out. The loop is done with it by then.
    auto& levels = out["levels"] = nlohmann::ordered_json::array();
    for (const Autoplay::LevelResult& r : autoplay->results()) {
      levels.push_back({{"level", r.level},
                        {"completed", r.completed},
                        {"attempts", r.attempts},
                        {"seconds", r.seconds},
                        {"limit", r.limit},
                        {"points", r.pointsEarned}});
    }
  } else {
    out["stopped"] = nullptr;
    out["levels"] = nullptr;
  }
  auto& ads = out["ads"] = nlohmann::ordered_json::object();
  int offered = 0, earned = 0;
  for (const auto& [format, c] : runner.adTally().byFormat()) {
    ads[format] = {{"requested", c.requested}, {"loaded", c.loaded},         {"failedToLoad", c.failedToLoad},
                   {"shown", c.shown},         {"failedToShow", c.failedToShow}, {"rewardsEarned", c.rewardsEarned}};
    // Every rewarded format shown offers its reward; closing early forfeits it.
    if (format == "rewarded" || format == "rewardedInterstitial") offered += c.shown;
    // Summed over every format, while offered counts the rewarded ones alone.
    earned += c.rewardsEarned;
  }
  out["rewards"] = {{"offered", offered}, {"earned", earned}};
  out["revenue"] = {{"paidEvents", runner.paidEvents()}, {"valueMicros", runner.paidMicros()}};
  out["analyticsEvents"] = runner.analyticsEvents();
  return out;
}

bool writeJsonFile(const std::string& path, const nlohmann::ordered_json& json, std::string* error) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << json.dump(2) << '\n';
    // Pushes buffered text out now, so that a failed write shows in the check below.
    out.flush();
    if (!out) {
      *error = "cannot write " + temporary + ": " + std::strerror(errno);
      return false;
    }
  }
  std::error_code ec;
  // The stream's scope has closed the file by now. If the rename fails, the temporary file is left
  // behind.
  std::filesystem::rename(temporary, path, ec);
  if (ec) *error = "cannot write " + path + ": " + ec.message();
  return !ec;
}

}  // namespace app
