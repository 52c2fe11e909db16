#include "app/trace.h"

namespace app {

void Trace::line(double gameTime, const std::string& kind, const std::string& details) const {
  if (!enabled_) return;
  std::printf("%9.3f %-12s %s\n", gameTime, kind.c_str(), details.c_str());
  std::fflush(stdout);
}

}  // namespace app
