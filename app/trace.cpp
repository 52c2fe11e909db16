/*
 * Prints trace lines to stdout until toFile() gives it a file, which it then owns and closes.
 */
#include "app/trace.h"

#include <cerrno>
#include <cstring>

#include "app/nearest.h"

namespace app {

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::toFile(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    *error = "cannot write the trace to " + printable(path) + ": " + std::strerror(errno);
    return false;
  }
  // The old file closes only once the new one is open, so a failed open leaves the trace going
  // where it went.
  if (file_) std::fclose(file_);
  file_ = f;
  enabled_ = true;
  return true;
}

void Trace::line(double gameTime, const std::string& kind, const std::string& details) const {
  if (!enabled_) return;
  std::FILE* out = file_ ? file_ : stdout;
  std::fprintf(out, "%9.3f %-12s %s\n", gameTime, kind.c_str(), printable(details).c_str());
  std::fflush(out);
}

}  // namespace app
