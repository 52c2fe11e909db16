/*
 * Keeps labelled rectangles for two frames: notes go into the set being built, and lookups answer
 * from the one finished before it. Both entry points call turnOver() first, so the first call in a
 * frame does the swap.
 */
#include "app/desktop/tap_targets.h"

#include <imgui.h>

#include <map>

namespace desktop {
namespace {

struct Frames {
  int frame = -1;
  std::map<std::string, glm::vec4> current, last;
};

Frames& frames() {
  static Frames f;
  return f;
}

void turnOver() {
  Frames& f = frames();
  const int frame = ImGui::GetFrameCount();
  if (f.frame == frame) return;
  // A frame without a note leaves nothing behind either.
  f.last = f.frame == frame - 1 ? std::move(f.current) : std::map<std::string, glm::vec4>{};
  // A moved-from map has unspecified contents, so it is emptied explicitly before the new frame's
  // notes.
  f.current.clear();
  f.frame = frame;
}

}  // namespace

void TapTargets::noteLastItem(const std::string& label) {
  turnOver();
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  frames().current[label] = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::optional<glm::vec4> TapTargets::find(const std::string& label) {
  if (!ImGui::GetCurrentContext()) return std::nullopt;
  turnOver();
  const auto& last = frames().last;
  const auto it = last.find(label);
  if (it == last.end()) return std::nullopt;
  return it->second;
}

}  // namespace desktop
