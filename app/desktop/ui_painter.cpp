/*
 * Draws the game's canvases through ImGui and collects what the player does to them. Each draw()
 * computes the layout, styles it, paints the elements first to last, then walks them last to first
 * for input. Painting uses plain draw-list shapes; interact() then lays ImGui items over the same
 * rectangles and queues verbs in UiActions, leaving the game objects themselves unchanged. Text
 * being typed lives in edits_ between frames, and the layout stays available to screenRectOf()
 * after drawing.
 */
#include "app/desktop/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/desktop/ui_art.h"
#include "app/desktop/ui_skin.h"
#include "app/window_input.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"

namespace desktop {
namespace {

ImU32 color(const glm::vec4& c, float alphaScale = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

glm::vec4 shade(const glm::vec4& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the fraction k of its way to white and keeps alpha: 0.2 lifted by 0.3 becomes
// 0.2 + 0.8 * 0.3 = 0.44.
glm::vec4 lift(const glm::vec4& c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

template <class T>
T* usable(const engine::GameObject& obj) {
  // Gives null both when the component is absent and when it reports itself not usable, so
  // interact() passes over such a widget's branch and tries the next.
  T* t = obj.getComponent<T>();
  return t && t->usable() ? t : nullptr;
}

ImVec2 lo(const glm::vec4& r) { return {r.x, r.y}; }
ImVec2 hi(const glm::vec4& r) { return {r.z, r.w}; }

// A rounded slab with a soft shadow and a light top edge: the look of every
// button and card.
void slab(ImDrawList* d, const glm::vec4& r, const glm::vec4& fill, float rounding, float alpha, bool shine = true) {
  // One length serves as both the shadow's offset and the height of the darker lower lip: a slab
  // 100 pixels high gets 6, and a low one never less than 2.
  const float drop = std::max(2.0f, (r.w - r.y) * 0.06f);
  d->AddRectFilled(ImVec2(r.x, r.y + drop), ImVec2(r.z, r.w + drop), IM_COL32(0, 0, 0, static_cast<int>(90 * alpha)), rounding);
  // The darker shape fills the whole rectangle and the true colour stops short of the bottom by
  // `drop`, which leaves the lip showing.
  d->AddRectFilled(lo(r), hi(r), color(shade(fill, 0.82f), alpha), rounding);
  d->AddRectFilled(lo(r), ImVec2(r.z, r.w - drop), color(fill, alpha), rounding);
  if (!shine) return;
  // A soft light along the top edge.
  d->AddRectFilledMultiColor(ImVec2(r.x + rounding * 0.7f, r.y + drop * 0.5f), ImVec2(r.z - rounding * 0.7f, r.y + (r.w - r.y) * 0.45f),
                             color(lift(fill, 0.3f), 0.5f * alpha), color(lift(fill, 0.3f), 0.5f * alpha),
                             color(fill, 0.0f), color(fill, 0.0f));
}

}  // namespace

// Queues the input for the caller to carry out. A null widget leaves the entry without a target.
void UiActions::add(std::string verb, std::string args, engine::GameObject* widget) {
  UiInput input{std::move(verb), std::move(args), std::nullopt};
  if (widget) input.widget = engine::Ref<engine::GameObject>(widget);
  pending.push_back(std::move(input));
}

void drawPicture(ImDrawList* draw, UiArt& art, const std::string& name, glm::vec4 r, glm::vec4 tint,
                 bool keepAspect) {
  const unsigned tex = art.texture(name);
  // An unknown picture name draws nothing, so callers needn't check for it first.
  if (!tex) return;
  if (keepAspect) {
    const float w = r.z - r.x, h = r.w - r.y, a = art.aspect(name);
    // The largest rectangle of the picture's shape that fits, centred: a square picture in a 200 x
    // 100 space gives fw = min(200, 100) = 100 and fh = 100.
    const float fw = std::min(w, h * a), fh = fw / a;
    const glm::vec2 c((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
    r = {c.x - fw * 0.5f, c.y - fh * 0.5f, c.x + fw * 0.5f, c.y + fh * 0.5f};
  }
  // The id is widened to a pointer-sized integer first, since ImTextureID may be a pointer type.
  draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), lo(r), hi(r), ImVec2(0, 0),
                 ImVec2(1, 1), color(tint));
}

// Draws into the current ImGui window, so it belongs between the Begin and End of draw().
void UiPainter::picture(const std::string& name, glm::vec4 r, glm::vec4 tint, bool keepAspect) const {
  drawPicture(ImGui::GetWindowDrawList(), art_, name, r, tint, keepAspect);
}

void UiPainter::draw(engine::Runtime& runtime, glm::vec2 screen, const std::vector<glm::vec4>& banners, ImFont* font,
                     UiActions& actions) {
  // Drops the buffers nobody was typing in last frame. interact() makes them anew from the field's
  // own text, so changes made by the game show up.
  std::erase_if(edits_, [](const auto& e) { return !e.second.editing; });
  layout_.compute(runtime, screen, banners, skin_);
  // Holds one style per element in the layout's order, because the paint loop below pairs the two
  // by index. Both must be refreshed together.
  styled_ = styleAll(layout_, skin_, art_);

  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  // These two style variables are popped after End(); a push added here needs the count there
  // raised too.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##canvases", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoScrollWithMouse);
  // A screen with no UI of its own (the splash) shows the content's picture
  // on the palette's backdrop, with a bar filling as it loads.
  if (const std::string splash = skin_.screenPicture(runtime.scenes().activeScene().name()); !splash.empty()) {
    ImDrawList* d = ImGui::GetWindowDrawList();
    const glm::vec4 top = skin_.palette().secondary, bottom = skin_.palette().panel;
    d->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(screen.x, screen.y), color(top), color(top), color({glm::vec3(bottom), 1}),
                               color({glm::vec3(bottom), 1}));
    // The height cap matters on very wide screens. At 1920 x 1080 the width is min(1190.4, 1728) =
    // 1190.4, and the picture's space is 357 high.
    const float w = std::min(screen.x * 0.62f, screen.y * 1.6f), h = w * 0.3f;
    picture(splash, {(screen.x - w) * 0.5f, screen.y * 0.42f - h * 0.5f, (screen.x + w) * 0.5f, screen.y * 0.42f + h * 0.5f},
            glm::vec4(1.0f), true);
    // The bar follows the clock: t goes from 0 to 1 as unscaledTime goes from 0 to 2, then stays
    // full. At 0.5 it stands at a quarter.
    const float t = static_cast<float>(std::clamp(runtime.time().unscaledTime / 2.0, 0.0, 1.0));
    const float bw = w * 0.7f, bh = std::max(6.0f, screen.y * 0.014f), by = screen.y * 0.72f;
    d->AddRectFilled(ImVec2((screen.x - bw) * 0.5f, by), ImVec2((screen.x + bw) * 0.5f, by + bh), IM_COL32(255, 255, 255, 40), bh);
    // The 0.04 floor keeps a sliver of the bar visible at the very start.
    d->AddRectFilled(ImVec2((screen.x - bw) * 0.5f, by), ImVec2((screen.x - bw) * 0.5f + bw * std::max(t, 0.04f), by + bh),
                     color(skin_.palette().primary), bh);
    if (font) {
      const std::string loading = skin_.text("splashLoading", "Loading");
      const float px = std::max(14.0f, screen.y * 0.03f);
      const ImVec2 size = font->CalcTextSizeA(px, 1e9f, 0.0f, loading.c_str());
      d->AddText(font, px, ImVec2((screen.x - size.x) * 0.5f, by + bh * 2.5f), color(skin_.palette().ink), loading.c_str());
    }
  }
  const auto& elements = layout_.elements();
  // Later elements cover earlier ones, so the order here decides what ends up on top.
  for (std::size_t i = 0; i < elements.size(); ++i) paint(elements[i], styled_[i], font);
  // The topmost element claims the pointer first, as a player's tap lands on
  // what is drawn on top.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) interact(*it, actions);
  ImGui::End();
  ImGui::PopStyleVar(2);
}

// Lays the lines out in one of two ways: rows with bars for a spec card, or a block centred in
// textRect.
void UiPainter::paintText(const Styled& s, ImFont* font) const {
  if (!font || s.lines.empty()) return;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const glm::vec4& r = s.textRect;
  if (s.specBars) {
    // A name, then one bar per "Stat N" line, out of 100.
    const float pad = (r.z - r.x) * 0.08f;
    // The extra half row leaves room above and below: four lines in 180 pixels give rows of 40,
    // the first starting 16 down.
    const float row = (r.w - r.y) / static_cast<float>(s.lines.size() + 0.5f);
    float y = r.y + row * 0.4f;
    for (std::size_t i = 0; i < s.lines.size(); ++i, y += row) {
      const std::string& line = s.lines[i];
      const float px = i == 0 ? row * 0.62f : row * 0.42f;
      if (i == 0) {
        draw->AddText(font, px, ImVec2(r.x + pad, y), color(skin_.palette().accent), line.c_str());
        continue;
      }
      // Splitting at the last space keeps names of several words whole: "Top Speed 85" gives "Top
      // Speed" and 85. A line without a space is all name, with value 0.
      const std::size_t space = line.rfind(' ');
      const std::string name = line.substr(0, space);
      const float value = space == std::string::npos ? 0.0f : std::strtof(line.c_str() + space + 1, nullptr);
      draw->AddText(font, px, ImVec2(r.x + pad, y), color(s.ink), name.c_str());
      const float bx = r.x + (r.z - r.x) * 0.42f, bw = (r.z - r.x) * 0.5f, bh = row * 0.34f;
      const float by = y + (px - bh) * 0.5f + px * 0.1f;
      draw->AddRectFilled(ImVec2(bx, by), ImVec2(bx + bw, by + bh), IM_COL32(255, 255, 255, 40), bh * 0.5f);
      // Clamped so that a tiny value still shows and one above 100 stays inside the track: 2 is
      // drawn as 5%, 140 as full.
      draw->AddRectFilled(ImVec2(bx, by), ImVec2(bx + bw * std::clamp(value / 100.0f, 0.05f, 1.0f), by + bh),
                          color(skin_.palette().primary), bh * 0.5f);
    }
    return;
  }
  const float step = s.px * 1.2f;
  // Centres the block, then shares the line gap above and below the text. Two lines at 20 pixels
  // in a height of 100 have step 24 and start at 26 + 2 = 28.
  float y = r.y + ((r.w - r.y) - step * static_cast<float>(s.lines.size())) * 0.5f + (step - s.px) * 0.5f;
  for (const std::string& line : s.lines) {
    const ImVec2 size = font->CalcTextSizeA(s.px, 1e9f, 0.0f, line.c_str());
    const float x = r.x + ((r.z - r.x) - size.x) * 0.5f;
    // The dark copy goes first so that it lies under the heading as a shadow.
    if (s.heading) draw->AddText(font, s.px, ImVec2(x + s.px * 0.05f, y + s.px * 0.07f), IM_COL32(0, 0, 0, 120), line.c_str());
    draw->AddText(font, s.px, ImVec2(x, y), color(s.ink, s.dimmed ? 0.75f : 1.0f), line.c_str());
    y += step;
  }
}

// The kind decides the body of the element; outline, card and label follow for whatever kind has
// them set, on top of that body.
void UiPainter::paint(const LaidOut& e, const Styled& s, ImFont* font) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const glm::vec4& r = e.screen;
  using K = Styled::Kind;
  switch (s.kind) {
    case K::Backdrop:
      if (s.vignette) {
        const glm::vec4& p = e.paint;
        // Only a band of 28% of the height at the top and another at the bottom are darkened, each
        // fading out towards the middle, so the world stays visible there.
        const float band = (p.w - p.y) * 0.28f;
        const ImU32 dark = IM_COL32(6, 8, 16, 170), none = IM_COL32(6, 8, 16, 0);
        draw->AddRectFilledMultiColor(lo(p), ImVec2(p.z, p.y + band), dark, dark, none, none);
        draw->AddRectFilledMultiColor(ImVec2(p.x, p.w - band), hi(p), none, none, dark, dark);
      } else {
        draw->AddRectFilled(lo(e.paint), hi(e.paint), color(s.fill));
      }
      break;
    case K::Box:
      if (s.fill.a > 0.0f) draw->AddRectFilled(lo(r), hi(r), color(s.fill), s.rounding);
      break;
    case K::Picture:
    case K::Trigger: {
      glm::vec4 at = r;
      // While held, the picture shrinks by 4 pixels on each side and sinks by 2, hence 6 at the
      // top and 2 at the bottom.
      if (s.kind == K::Trigger && ImGui::IsMouseHoveringRect(lo(r), hi(r)) && ImGui::IsMouseDown(0)) at = {r.x + 4, r.y + 6, r.z - 4, r.w - 2};
      const auto* image = e.object->getComponent<engine::Image>();
      if (image && image->type() == engine::ImageType::Filled) {
        // Part way done: the whole picture faint, the done part (from the left) in full.
        picture(s.picture, at, s.tint * glm::vec4(1, 1, 1, 0.25f), true);
        // Both copies use the same rectangle and only the clip differs, so the full part lines up
        // with the faint one. At a fill of 0.4, a rectangle 200 wide shows its first 80 pixels in
        // full.
        draw->PushClipRect(lo(at), ImVec2(at.x + (at.z - at.x) * image->fillAmount(), at.w), true);
        picture(s.picture, at, s.tint, true);
        draw->PopClipRect();
      } else {
        picture(s.picture, at, s.tint, true);
      }
      break;
    }
    case K::Button: {
      const float alpha = s.dimmed ? 0.55f : 1.0f;
      // This button's ImGui item is made only later, in interact(), so the pressed look is read
      // from the mouse directly.
      const bool pressed = ImGui::IsMouseHoveringRect(lo(r), hi(r)) && ImGui::IsMouseDown(0) && !s.dimmed;
      const glm::vec4 at = pressed ? glm::vec4(r.x, r.y + 3, r.z, r.w + 3) : r;
      if (s.fill.a > 0.0f) slab(draw, at, s.fill, s.rounding, alpha);
      if (!s.picture.empty()) picture(s.picture, at, glm::vec4(1, 1, 1, alpha), false);
      if (ImGui::IsMouseHoveringRect(lo(r), hi(r)) && !s.dimmed) {
        draw->AddRect(lo(at), hi(at), IM_COL32(255, 255, 255, 160), s.rounding, 0, 2.5f);
      }
      if (!s.icon.empty()) picture(s.icon, s.iconRect, glm::vec4(glm::vec3(s.ink), alpha), true);
      // A copy, because the style is shared and read-only here; its text sinks by the same 3
      // pixels as the slab.
      Styled caption = s;
      if (pressed) caption.textRect += glm::vec4(0, 3, 0, 3);
      paintText(caption, font);
      if (!s.badge.empty()) {
        const float h = std::max(18.0f, (r.w - r.y) * 0.34f);
        // The badge hangs over the upper right corner, 1.7 times as wide as high. On a button 100
        // pixels high, h is 34, so it reaches 8.5 pixels past the right edge and about 12 above
        // the top.
        const glm::vec4 b{r.z - h * 1.45f, r.y - h * 0.35f, r.z + h * 0.25f, r.y + h * 0.65f};
        picture("badge_ad", b, {1, 1, 1, 1}, true);
      }
      break;
    }
    case K::Text:
      if (!s.picture.empty()) picture(s.picture, r, s.tint, true);
      if (s.plate) draw->AddRectFilled(lo(s.plateRect), hi(s.plateRect), color(s.specBars ? skin_.palette().card : skin_.palette().plate), s.rounding);
      paintText(s, font);
      break;
    case K::Field:
      // Only the frame is painted here. The text comes from the ImGui input in interact(), whose
      // own background is made clear so that this one shows through.
      draw->AddRectFilled(ImVec2(r.x, r.y + 3), ImVec2(r.z, r.w + 3), IM_COL32(0, 0, 0, 80), 12.0f * e.scale * 2);
      draw->AddRectFilled(lo(r), hi(r), color(s.fill), 12.0f * e.scale * 2);
      draw->AddRect(lo(r), hi(r), color(skin_.palette().primary), 12.0f * e.scale * 2, 0, 3.0f);
      break;
    case K::Slider:
      if (const auto* slider = e.object->getComponent<engine::Slider>()) {
        const float mid = (r.y + r.w) * 0.5f, h = std::max(6.0f, (r.w - r.y) * 0.32f);
        draw->AddRectFilled(ImVec2(r.x, mid - h * 0.5f), ImVec2(r.z, mid + h * 0.5f), IM_COL32(255, 255, 255, 50), h);
        // The filled part ends at the knob's centre, so at 0 the knob's left half lies outside the
        // track.
        const float x = r.x + (r.z - r.x) * slider->normalizedValue();
        draw->AddRectFilled(ImVec2(r.x, mid - h * 0.5f), ImVec2(x, mid + h * 0.5f), color(skin_.palette().primary), h);
        draw->AddCircleFilled(ImVec2(x, mid + 2), (r.w - r.y) * 0.55f, IM_COL32(0, 0, 0, 90));
        draw->AddCircleFilled(ImVec2(x, mid), (r.w - r.y) * 0.55f, IM_COL32(250, 250, 252, 255));
      }
      break;
    case K::Toggle:
      if (const auto* toggle = e.object->getComponent<engine::Toggle>()) {
        // The box is a square on the shorter side, set in the upper left corner, so a wide toggle
        // doesn't stretch its check mark.
        const float side = std::min(r.z - r.x, r.w - r.y);
        draw->AddRectFilled(lo(r), ImVec2(r.x + side, r.y + side), color(skin_.palette().secondary), 6.0f);
        if (toggle->isOn()) picture("icon_check", {r.x, r.y, r.x + side, r.y + side}, {1, 1, 1, 1}, true);
      }
      break;
    case K::Nothing: break;
  }
  if (s.outline.a > 0.0f) {
    const glm::vec4& o = s.outlineRect;
    draw->AddRect(lo(o), hi(o), color(s.outline), std::min(o.z - o.x, o.w - o.y) * 0.2f, 0, std::max(3.0f, 5.0f * e.scale * 2.0f));
  }
  // A card with no width means there is none, just as an outline with zero alpha does above.
  if (s.card.z > s.card.x) {
    slab(draw, s.card, skin_.palette().card, 28.0f * e.scale * 2, 1.0f, false);
    if (!s.cardTitle.empty() && font) {
      const float px = skin_.typeSize("heading", 44.0f) * e.scale;
      const ImVec2 size = font->CalcTextSizeA(px, 1e9f, 0.0f, s.cardTitle.c_str());
      draw->AddText(font, px, ImVec2((s.card.x + s.card.z - size.x) * 0.5f, s.card.y + px * 0.5f),
                    color(skin_.palette().accent), s.cardTitle.c_str());
    }
  }
  if (!s.label.empty() && font) {
    draw->AddText(font, s.labelPx, ImVec2(s.labelRect.x, s.labelRect.y + s.labelPx * 0.1f), color(skin_.palette().ink),
                  s.label.c_str());
  }
}

// Gives the element at most one control: the first branch that matches wins, so an object with
// both a usable button and an event trigger acts as a button only.
void UiPainter::interact(const LaidOut& e, UiActions& actions) {
  engine::GameObject& obj = *e.object;
  const ImVec2 at(e.screen.x, e.screen.y), size(e.screen.z - e.screen.x, e.screen.w - e.screen.y);
  // Elements thinner than a pixel take no input, and ImGui's InvisibleButton doesn't accept a zero
  // size.
  if (size.x < 1.0f || size.y < 1.0f) return;
  // The object's address keeps the ids apart, since all widgets of a kind share one label such as
  // "##button".
  ImGui::PushID(&obj);
  ImGui::SetCursorScreenPos(at);
  if (auto* field = usable<engine::InputField>(obj)) {
    Edit& edit = edits_[field];
    auto& buffer = edit.buffer;
    // While the player types the buffer is theirs; otherwise it shows the field.
    if (!edit.editing) std::strncpy(buffer.data(), field->text().c_str(), buffer.size() - 1);
    ImGui::PushItemWidth(size.x);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(20, 22, 30, 255));
    // Text takes half the field's height: for 80 pixels and a 20 pixel font the scale is 40 / 20 =
    // 2. The padding below reads the font size after this call, giving (80 - 40) / 2 = 20 and text
    // centred in the field.
    ImGui::SetWindowFontScale(std::clamp(size.y * 0.5f / ImGui::GetFontSize(), 0.5f, 3.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(14.0f, std::max(0.0f, (size.y - ImGui::GetFontSize()) * 0.5f)));
    // Each change sends the whole text; "edit-end" follows once, when the player leaves a field
    // they changed.
    if (ImGui::InputText("##field", buffer.data(), buffer.size())) actions.add("edit", buffer.data(), &obj);
    // Remembered for the next frame, where draw() keeps the buffer of a field still being edited
    // and this function leaves its text alone.
    edit.editing = ImGui::IsItemActive();
    if (ImGui::IsItemDeactivatedAfterEdit()) actions.add("edit-end", {}, &obj);
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopStyleColor(2);
    ImGui::PopItemWidth();
  } else if (auto* slider = usable<engine::Slider>(obj)) {
    ImGui::InvisibleButton("##slider", size);
    if (ImGui::IsItemActive()) {
      // The clamp lets a drag run past either end of the track. At 150 of 200 pixels on a range of
      // 0 to 10, t is 0.75 and the value sent is 7.5, repeated each frame while held.
      const float t = std::clamp((ImGui::GetIO().MousePos.x - at.x) / size.x, 0.0f, 1.0f);
      actions.add("drag", app::floatText(slider->minValue() + t * (slider->maxValue() - slider->minValue())), &obj);
    }
  } else if (usable<engine::Button>(obj)) {
    if (ImGui::InvisibleButton("##button", size)) actions.add("click", {}, &obj);
  } else if (usable<engine::Toggle>(obj)) {
    if (ImGui::InvisibleButton("##toggle", size)) actions.add("toggle", {}, &obj);
  } else if (auto* trigger = obj.getComponent<engine::EventTrigger>(); trigger && trigger->isActiveAndEnabled()) {
    // A held control (a pedal) needs the press and the release, a tap the click.
    const bool clicked = ImGui::InvisibleButton("##trigger", size);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const std::string where = app::floatText(mouse.x) + " " + app::floatText(mouse.y);
    // These queries refer to the last ImGui item, so nothing may be submitted between the button
    // and them. The release is reported even when the pointer has slid off, so a held control
    // isn't left pressed; on a tap it comes before the click.
    if (ImGui::IsItemActivated()) actions.add("pointer-down", where, &obj);
    if (ImGui::IsItemDeactivated()) actions.add("pointer-up", where, &obj);
    if (clicked) actions.add("pointer-click", where, &obj);
  } else if (!e.insideWidget) {
    // A visible panel stops taps from reaching what lies beneath it.
    const auto* image = obj.getComponent<engine::Image>();
    // Parts inside a widget are kept out of this branch because children are visited before their
    // parent here, and a button's own picture would take its tap.
    if (image && image->enabled() && image->color().a > 0.01f) {
      // A backdrop blocks the area it is painted on, which may be the whole screen and so larger
      // than its laid-out rectangle.
      ImGui::SetCursorScreenPos(ImVec2(e.paint.x, e.paint.y));
      ImGui::InvisibleButton("##panel", ImVec2(e.paint.z - e.paint.x, e.paint.w - e.paint.y));
    }
  }
  ImGui::PopID();
}

// Answers from the layout of the latest draw(), turning its corners into x, y, width and height.
// An object that wasn't laid out gives false and leaves *rect untouched.
bool UiPainter::screenRectOf(const engine::GameObject& object, glm::vec4* rect) const {
  if (const LaidOut* e = layout_.find(object)) {
    *rect = {e->screen.x, e->screen.y, e->screen.z - e->screen.x, e->screen.w - e->screen.y};
    return true;
  }
  return false;
}

}  // namespace desktop
