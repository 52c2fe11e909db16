#pragma once

#include <map>
#include <string>
#include <vector>

namespace scenes {

// The candidates closest to `name` by edit distance (case ignored), nearest
// first, at most `count` of them; for "did you mean" lines.
std::vector<std::string> nearestNames(const std::string& name, const std::vector<std::string>& candidates,
                                      std::size_t count = 3);

// "no model 'ghost' in look.models; nearest: 'house', 'rock', 'sign'": what
// a name that resolves to nothing is reported as.
std::string unknownName(const std::string& kind, const std::string& name, const std::string& where,
                        const std::vector<std::string>& candidates);

template <class Value>
std::vector<std::string> namesOf(const std::map<std::string, Value>& table) {
  std::vector<std::string> out;
  out.reserve(table.size());
  for (const auto& entry : table) out.push_back(entry.first);
  return out;
}

}  // namespace scenes
