#include "app/web/automation/ui_items.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <unordered_map>

namespace web {
namespace {

struct Frames {
  int frame = -1;
  std::unordered_map<ImGuiID, ImRect> boxes;  // this frame's items so far
  std::map<std::string, ImRect> labelled, lastLabelled;
};

Frames& frames() {
  static Frames f;
  return f;
}

void turnOver(int frame) {
  Frames& f = frames();
  if (f.frame == frame) return;
  f.frame = frame;
  f.boxes.clear();
  f.lastLabelled = std::move(f.labelled);
  f.labelled.clear();
}

}  // namespace

void UiItems::enable() {
  if (ImGuiContext* ctx = ImGui::GetCurrentContext()) ctx->TestEngineHookItems = true;
}

std::optional<glm::vec4> UiItems::find(const std::string& label) {
  const Frames& f = frames();
  auto it = f.lastLabelled.find(label);
  if (it == f.lastLabelled.end()) return std::nullopt;
  const ImRect& r = it->second;
  return glm::vec4(r.Min.x, r.Min.y, r.GetWidth(), r.GetHeight());
}

}  // namespace web

// ImGui's automation hooks, compiled in for the browser build.
void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, const ImRect& bb, ImGuiID id) {
  web::turnOver(ctx->FrameCount);
  web::frames().boxes[id] = bb;
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags /*flags*/) {
  web::turnOver(ctx->FrameCount);
  auto& f = web::frames();
  auto box = f.boxes.find(id);
  if (!label || box == f.boxes.end()) return;
  // "Close ad##3" and "Close ad" are one label to a player.
  const char* end = ImGui::FindRenderedTextEnd(label);
  if (end != label) f.labelled[std::string(label, end)] = box->second;
}

void ImGuiTestEngineHook_Log(ImGuiContext* /*ctx*/, const char* /*fmt*/, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext* /*ctx*/, ImGuiID /*id*/) { return nullptr; }
