#include "app/desktop/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"

namespace desktop {
namespace {

ImU32 color(const glm::vec4& c, float alphaScale = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

template <class T>
T* usable(const engine::GameObject& obj) {
  T* t = obj.getComponent<T>();
  return t && t->usable() ? t : nullptr;
}

std::string clickName(const engine::Button& b) {
  for (const auto& l : b.onClick.listeners()) {
    if (!l.bindingName.empty()) return l.bindingName;
  }
  return engine::objectPath(b);
}

void paintText(const engine::Text& text, const glm::vec4& r, float scale, ImFont* font) {
  if (text.text().empty() || !font) return;
  const float width = (r.z - r.x) / scale, height = (r.w - r.y) / scale;
  const std::vector<std::string> lines = text.visibleLines(width, height);
  const float px = static_cast<float>(text.fontSize()) * scale;
  const float step = engine::TextMetrics::current().lineHeight(text.fontSize()) * text.lineSpacing() * scale;
  const float total = step * static_cast<float>(lines.size());
  float y = r.y + ((r.w - r.y) - total) * 0.5f + (step - px) * 0.5f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const bool clip = text.verticalOverflow() == engine::VerticalOverflow::Truncate &&
                    text.horizontalOverflow() == engine::HorizontalOverflow::Wrap;
  if (clip) draw->PushClipRect(ImVec2(r.x, r.y), ImVec2(r.z, r.w), true);
  for (const std::string& line : lines) {
    const ImVec2 size = font->CalcTextSizeA(px, 1e9f, 0.0f, line.c_str());
    const float x = r.x + ((r.z - r.x) - size.x) * 0.5f;
    draw->AddText(font, px, ImVec2(x, y), color(text.color()), line.c_str());
    y += step;
  }
  if (clip) draw->PopClipRect();
}

// A named picture has no pixels here: a see-through card in its tint with
// its name, so it shows where it is without hiding what lies beneath.
void paintSprite(const engine::Image& image, ImVec2 lo, ImVec2 end, ImVec2 hi, float dim, ImFont* font) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float rounding = std::min(hi.x - lo.x, hi.y - lo.y) * 0.12f;
  draw->AddRectFilled(lo, end, color(image.color(), 0.3f * dim), rounding);
  draw->AddRect(lo, hi, color(image.color(), 0.85f * dim), rounding, 0, 2.0f);
  if (!font) return;
  const std::string& name = image.sprite();
  float px = std::clamp((hi.y - lo.y) * 0.22f, 7.0f, 18.0f);
  ImVec2 size = font->CalcTextSizeA(px, 1e9f, 0.0f, name.c_str());
  if (size.x > (hi.x - lo.x) * 0.9f) {
    px *= (hi.x - lo.x) * 0.9f / size.x;
    size = font->CalcTextSizeA(px, 1e9f, 0.0f, name.c_str());
  }
  if (px < 6.0f) return;
  draw->AddText(font, px, ImVec2((lo.x + hi.x - size.x) * 0.5f, (lo.y + hi.y - size.y) * 0.5f),
                color(image.color(), 0.9f * dim), name.c_str());
}

}  // namespace

void UiActions::run() {
  auto now = std::move(pending);
  pending.clear();
  for (auto& action : now) action();
}

CanvasMapping CanvasMapping::fit(glm::vec2 referenceSize, glm::vec2 screen) {
  CanvasMapping m;
  const glm::vec2 ref = glm::max(referenceSize, glm::vec2(1.0f));
  m.scale = std::min(screen.x / ref.x, screen.y / ref.y);
  m.offset = (screen - ref * m.scale) * 0.5f;
  m.referenceHeight = ref.y;
  return m;
}

glm::vec4 CanvasMapping::toScreen(const engine::Rect& r) const {
  const float x = offset.x + r.x * scale;
  const float y = offset.y + (referenceHeight - r.y - r.height) * scale;
  return {x, y, x + r.width * scale, y + r.height * scale};
}

void UiPainter::gather(engine::GameObject& object, const CanvasMapping& mapping, bool insideWidget) {
  if (!object.activeInHierarchy()) return;
  if (auto* rect = object.getComponent<engine::RectTransform>()) {
    elements_.push_back({&object, mapping.toScreen(rect->canvasRect()), mapping.scale, insideWidget});
  }
  const bool widget = insideWidget || object.getComponent<engine::Selectable>() ||
                      object.getComponent<engine::EventTrigger>();
  for (engine::Transform* child : object.transform().children()) {
    gather(child->gameObject(), mapping, widget);
  }
}

void UiPainter::draw(engine::Runtime& runtime, glm::vec2 screen, ImFont* font, UiActions& actions) {
  elements_.clear();
  std::erase_if(edits_, [](const auto& e) { return !e.second.editing; });
  std::vector<engine::Canvas*> canvases;
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    auto* canvas = obj.getComponent<engine::Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    // A canvas inside another is laid out and drawn as part of it.
    const engine::Transform* parent = obj.transform().parent();
    if (parent && parent->gameObject().getComponentInParent<engine::Canvas>()) return;
    canvases.push_back(canvas);
  });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder() < b->sortOrder(); });
  for (engine::Canvas* c : canvases) {
    gather(c->gameObject(), CanvasMapping::fit(c->referenceSize(), screen), false);
  }

  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##canvases", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoScrollWithMouse);
  for (const Element& e : elements_) paint(e, font);
  // The topmost element claims the pointer first, as a player's tap lands on
  // what is drawn on top.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) interact(*it, actions);
  ImGui::End();
  ImGui::PopStyleVar(2);
}

void UiPainter::paint(const Element& e, ImFont* font) const {
  const engine::GameObject& obj = *e.object;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 lo(e.screen.x, e.screen.y), hi(e.screen.z, e.screen.w);
  const auto* button = obj.getComponent<engine::Button>();
  const float dim = button && !button->usable() ? 0.5f : 1.0f;
  const float rounding = button ? 10.0f * e.scale : 0.0f;
  if (const auto* image = obj.getComponent<engine::Image>(); image && image->enabled()) {
    ImVec2 end = hi;
    if (image->type() == engine::ImageType::Filled) end.x = lo.x + (hi.x - lo.x) * image->fillAmount();
    if (!button && !image->sprite().empty()) {
      paintSprite(*image, lo, end, hi, dim, font);
    } else if (end.x > lo.x) {
      draw->AddRectFilled(lo, end, color(image->color(), dim), rounding);
    }
    if (button && ImGui::IsMouseHoveringRect(lo, hi) && button->usable()) {
      draw->AddRectFilled(lo, hi, IM_COL32(255, 255, 255, ImGui::IsMouseDown(0) ? 70 : 35), rounding);
    }
  } else if (button) {
    draw->AddRectFilled(lo, hi, color({0.22f, 0.45f, 0.85f, 1.0f}, dim), rounding);
  }
  if (const auto* slider = obj.getComponent<engine::Slider>(); slider && slider->enabled()) {
    const float mid = (lo.y + hi.y) * 0.5f, h = std::max(4.0f, (hi.y - lo.y) * 0.25f);
    draw->AddRectFilled(ImVec2(lo.x, mid - h * 0.5f), ImVec2(hi.x, mid + h * 0.5f), IM_COL32(60, 60, 70, 220), h);
    const float x = lo.x + (hi.x - lo.x) * slider->normalizedValue();
    draw->AddRectFilled(ImVec2(lo.x, mid - h * 0.5f), ImVec2(x, mid + h * 0.5f), IM_COL32(90, 170, 255, 255), h);
    draw->AddCircleFilled(ImVec2(x, mid), (hi.y - lo.y) * 0.45f, IM_COL32(240, 240, 250, 255));
  }
  if (const auto* toggle = obj.getComponent<engine::Toggle>(); toggle && toggle->enabled()) {
    const float side = std::min(hi.x - lo.x, hi.y - lo.y);
    draw->AddRect(lo, ImVec2(lo.x + side, lo.y + side), IM_COL32(240, 240, 240, 255), 4.0f, 0, 3.0f);
    if (toggle->isOn()) {
      draw->AddRectFilled(ImVec2(lo.x + side * 0.22f, lo.y + side * 0.22f),
                          ImVec2(lo.x + side * 0.78f, lo.y + side * 0.78f), IM_COL32(90, 200, 120, 255), 3.0f);
    }
  }
  if (const auto* field = obj.getComponent<engine::InputField>(); field && field->enabled()) {
    draw->AddRectFilled(lo, hi, IM_COL32(250, 250, 250, 235), 6.0f * e.scale);
    draw->AddRect(lo, hi, IM_COL32(120, 120, 130, 255), 6.0f * e.scale, 0, 2.0f);
  }
  if (const auto* text = obj.getComponent<engine::Text>(); text && text->enabled()) {
    paintText(*text, e.screen, e.scale, font);
  }
}

void UiPainter::interact(const Element& e, UiActions& actions) {
  engine::GameObject& obj = *e.object;
  const ImVec2 lo(e.screen.x, e.screen.y), size(e.screen.z - e.screen.x, e.screen.w - e.screen.y);
  if (size.x < 1.0f || size.y < 1.0f) return;
  ImGui::PushID(&obj);
  ImGui::SetCursorScreenPos(lo);
  if (auto* field = usable<engine::InputField>(obj)) {
    Edit& edit = edits_[field];
    auto& buffer = edit.buffer;
    // While the player types the buffer is theirs; otherwise it shows the field.
    if (!edit.editing) std::strncpy(buffer.data(), field->text().c_str(), buffer.size() - 1);
    ImGui::PushItemWidth(size.x);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(30, 30, 30, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, std::max(0.0f, (size.y - ImGui::GetFontSize()) * 0.5f)));
    const engine::Ref<engine::InputField> ref(field);
    if (ImGui::InputText("##field", buffer.data(), buffer.size())) {
      std::string typed = buffer.data();
      actions.pending.push_back([ref, typed] {
        if (ref) ref->type(typed);
      });
    }
    edit.editing = ImGui::IsItemActive();
    if (ImGui::IsItemDeactivatedAfterEdit()) {
      actions.pending.push_back([ref] {
        if (ref) ref->endEdit();
      });
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::PopItemWidth();
  } else if (auto* slider = usable<engine::Slider>(obj)) {
    ImGui::InvisibleButton("##slider", size);
    if (ImGui::IsItemActive()) {
      const float t = std::clamp((ImGui::GetIO().MousePos.x - lo.x) / size.x, 0.0f, 1.0f);
      const float v = slider->minValue() + t * (slider->maxValue() - slider->minValue());
      const engine::Ref<engine::Slider> ref(slider);
      actions.pending.push_back([ref, v] {
        if (ref) ref->slide(v);
      });
    }
  } else if (auto* button = usable<engine::Button>(obj)) {
    if (ImGui::InvisibleButton("##button", size)) {
      const engine::Ref<engine::Button> ref(button);
      actions.clicked.push_back(clickName(*button));
      actions.pending.push_back([ref] {
        if (ref) ref->click();
      });
    }
  } else if (auto* toggle = usable<engine::Toggle>(obj)) {
    if (ImGui::InvisibleButton("##toggle", size)) {
      const engine::Ref<engine::Toggle> ref(toggle);
      actions.pending.push_back([ref] {
        if (ref) ref->click();
      });
    }
  } else if (auto* trigger = obj.getComponent<engine::EventTrigger>(); trigger && trigger->isActiveAndEnabled()) {
    // A held control (a pedal) needs the press and the release, a tap the click.
    const bool clicked = ImGui::InvisibleButton("##trigger", size);
    engine::PointerEventData data;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    data.position = {mouse.x, mouse.y};
    const engine::Ref<engine::EventTrigger> ref(trigger);
    auto raise = [&](engine::PointerEventKind kind) {
      actions.pending.push_back([ref, kind, data] {
        if (ref) ref->raise(kind, data);
      });
    };
    if (ImGui::IsItemActivated()) raise(engine::PointerEventKind::PointerDown);
    if (ImGui::IsItemDeactivated()) raise(engine::PointerEventKind::PointerUp);
    if (clicked) raise(engine::PointerEventKind::PointerClick);
  } else if (!e.insideWidget) {
    // A visible panel stops taps from reaching what lies beneath it.
    const auto* image = obj.getComponent<engine::Image>();
    if (image && image->enabled() && image->color().a > 0.01f) ImGui::InvisibleButton("##panel", size);
  }
  ImGui::PopID();
}

bool UiPainter::screenRectOf(const engine::GameObject& object, glm::vec4* rect) const {
  for (const Element& e : elements_) {
    if (e.object == &object) {
      *rect = {e.screen.x, e.screen.y, e.screen.z - e.screen.x, e.screen.w - e.screen.y};
      return true;
    }
  }
  return false;
}

}  // namespace desktop
