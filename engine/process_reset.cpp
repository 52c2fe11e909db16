/*
 * Keeps reset callbacks in a function-local static, built on first use, so static initialisers can
 * register in any order.
 */
#include "engine/process_reset.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& entries() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void ProcessReset::add(std::function<void()> reset) { entries().push_back(std::move(reset)); }

void ProcessReset::resetAll() {
  for (auto& reset : entries()) reset();
}

}  // namespace engine
