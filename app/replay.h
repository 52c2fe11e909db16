#pragma once

#include <memory>
#include <string>

#include "app/input_record.h"
#include "app/route_driver.h"
#include "app/runner.h"

namespace app {

// Plays a record of inputs back into a run, each before the frame it came
// before: on the same build and seed the run reaches the same trace.
class Replay {
 public:
  // False with one line when the file is not a record.
  bool load(const std::string& path, std::string* error);
  // The recorded run's seed, platform, memory, ad profile, content and bound.
  void applyOptions(RunOptions& options) const;
  // The recorded run began on an empty data folder; a replay must too.
  bool needsFreshData() const;
  // Plays it; the recorded run's exit code when every input applied and the
  // end was reached, else 1 after a line saying where it parted.
  int run(Runner& runner);

 private:
  bool apply(Runner& runner, const InputRecord::Entry& e, std::string* why);

  std::string path_;
  InputRecord record_;
  std::unique_ptr<RouteDriver> driver_;
};

}  // namespace app
