/*
 * Joins names into a quoted list for messages, escaping each one first; an empty list gives an
 * empty string.
 */
#include "app/nearest.h"

#include "engine/store/pref_format.h"

namespace app {

std::string quotedList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "'" : ", '") + printable(n) + "'";
  return out;
}

std::string printable(const std::string& text) { return engine::escapeForReport(text); }

}  // namespace app
