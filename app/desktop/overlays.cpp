/*
 * Draws ads, the consent form and the share sheet over the game with ImGui, rebuilding them each
 * frame from what the ad SDK and the Android bridge report. Each one opens a full-screen layer,
 * paints into it and closes it with ImGui::End. The dialogs share one card routine that returns
 * the pressed button's index, which the caller turns into a named entry in UiActions or, for
 * copying, a clipboard call. Layers are drawn from lowest to highest, so the order of the blocks
 * decides what covers what. It has to run inside an ImGui frame.
 */
#include "app/desktop/overlays.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/desktop/tap_targets.h"
#include "app/desktop/ui_art.h"
#include "app/desktop/ui_painter.h"
#include "app/desktop/ui_skin.h"
#include "app/desktop/window.h"
#include "engine/runtime.h"
#include "platform/adsdk/sdk.h"
#include "platform/android/bridge.h"
#include "platform/android/java_classes.h"

namespace desktop {
namespace {

constexpr ImGuiWindowFlags kLayer = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground;

// alpha scales the colour's own opacity: 0.5 on a colour with a = 0.8 gives 0.4.
ImU32 color(const glm::vec4& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

// A full-screen layer above everything drawn so far; with `dim` a backdrop
// that takes every tap, so nothing under a dialog reacts.
void beginLayer(const char* id, glm::vec2 screen, float dim) {
  // Position and size apply to the next window begun, so they must be set before Begin. The caller
  // ends the window.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  // Without a backdrop the layer takes no input at all, so taps on a banner's area still reach the
  // game's UI below.
  ImGui::Begin(id, nullptr, kLayer | (dim > 0.0f ? 0 : ImGuiWindowFlags_NoInputs));
  raiseCurrentUiWindow();
  if (dim > 0.0f) {
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, screen.y),
                                              IM_COL32(4, 6, 12, static_cast<int>(255 * dim)));
    // Moves the cursor to the corner, as the window's padding would otherwise shift the blocking
    // button and leave a strip uncovered.
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    ImGui::InvisibleButton("##block", ImVec2(screen.x, screen.y));
    // The dialog's own buttons come after it, over it: they take the pointer
    // there (without this the backdrop keeps it, and they never click).
    ImGui::SetItemAllowOverlap();
  }
}

// Breaks text into lines no wider than `width` at `px`.
std::vector<std::string> wrap(ImFont* font, float px, const std::string& text, float width) {
  // Greedy wrapping: a word joins the line while the line still fits, and otherwise starts the
  // next one. Splitting by bytes is fine for UTF-8, where the bytes of a space or newline do not
  // occur inside a longer character.
  std::vector<std::string> lines;
  std::string line, word;
  auto flush = [&] {
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  auto place = [&] {
    // Runs of spaces give empty words, which are dropped, so they shrink to one space.
    if (word.empty()) return;
    const std::string tried = line.empty() ? word : line + " " + word;
    // Measured as a single line, with no wrapping by ImGui. The check needs a line already begun,
    // so a word wider than width gets a line of its own and sticks out instead of being cut.
    if (!line.empty() && font->CalcTextSizeA(px, 1e9f, 0.0f, tried.c_str()).x > width) {
      flush();
      line = word;
    } else {
      line = tried;
    }
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      place();
    } else if (c == '\n') {
      // The pending word belongs to the line being ended, so it is placed before the flush. Empty
      // lines are not stored: "a\n\nb" gives two lines.
      place();
      flush();
    } else {
      word += c;
    }
  }
  // The last word has no separator after it, so it is placed and flushed here.
  place();
  flush();
  return lines;
}

bool isRewarded(adsdk::Format f) {
  return f == adsdk::Format::Rewarded || f == adsdk::Format::RewardedInterstitial;
}

// The pattern with its first "%d" replaced by n (content text is never a format string).
std::string formatted(std::string pattern, int n) {
  // A pattern without "%d" comes back unchanged; "Closes in %d s" with 5 gives "Closes in 5 s".
  const std::size_t at = pattern.find("%d");
  if (at != std::string::npos) pattern.replace(at, 2, std::to_string(n));
  return pattern;
}

}  // namespace

void Overlays::draw(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions) {
  // Reset here and raised once per banner, card or dialog, so the count covers one frame. The
  // share sheet comes after the ads and so lies over them.
  drawn_ = 0;
  drawAds(runtime, screen, actions);
  drawShareSheet(runtime, screen, actions);
}

// Paints into the current window, so the caller must have begun a layer. The button index is
// returned only in the frame of the click; in other frames the result is -1.
int Overlays::card(const char* id, glm::vec2 screen, const std::string& title, const std::string& body,
                   const std::vector<std::string>& buttons, const std::string& icon) {
  ImGui::PushID(id);
  ImDrawList* d = ImGui::GetWindowDrawList();
  ImFont* font = ImGui::GetFont();
  const Palette& pal = skin_.palette();
  // Sizes are written for a 1280x720 screen and scaled by the tighter side: 1920x1080 gives 1.5,
  // and an upright 720x1280 gives 0.5625.
  const float unit = std::min(screen.y / 720.0f, screen.x / 1280.0f);
  const float w = std::min(screen.x * 0.9f, 640.0f * unit);
  const float titlePx = 34.0f * unit, bodyPx = 22.0f * unit, buttonH = 58.0f * unit;
  // Wrapped before the height is worked out, since the number of lines sets it. The 64 units are a
  // margin of 32 on each side.
  const std::vector<std::string> lines = wrap(font, bodyPx, body, w - 64.0f * unit);
  const float iconSide = icon.empty() ? 0.0f : 64.0f * unit;
  // Must cover the steps that y takes below; change both together. At unit 1 with an icon, three
  // lines and buttons it is 32 + 64 + 47.6 + 89.1 + 28 + 86 = 346.7, while the drawing ends at
  // 322.7, leaving 24 under the buttons.
  const float h = 32.0f * unit + iconSide + titlePx * 1.4f + bodyPx * 1.35f * lines.size() + 28.0f * unit +
                  (buttons.empty() ? 0.0f : buttonH + 28.0f * unit);
  const ImVec2 lo((screen.x - w) * 0.5f, (screen.y - h) * 0.5f), hi(lo.x + w, lo.y + h);
  const float round = 26.0f * unit;
  d->AddRectFilled(ImVec2(lo.x, lo.y + 8 * unit), ImVec2(hi.x, hi.y + 8 * unit), IM_COL32(0, 0, 0, 110), round);
  d->AddRectFilled(lo, hi, color(pal.card), round);
  d->AddRect(lo, hi, IM_COL32(255, 255, 255, 40), round, 0, 2.0f);
  float y = lo.y + 28.0f * unit;
  if (!icon.empty()) {
    drawPicture(d, art_, icon, {screen.x * 0.5f - iconSide * 0.5f, y, screen.x * 0.5f + iconSide * 0.5f, y + iconSide},
                pal.accent, true);
    y += iconSide + 8.0f * unit;
  }
  ImVec2 size = font->CalcTextSizeA(titlePx, 1e9f, 0.0f, title.c_str());
  d->AddText(font, titlePx, ImVec2((screen.x - size.x) * 0.5f, y), color(pal.accent), title.c_str());
  y += titlePx * 1.4f;
  for (const std::string& line : lines) {
    size = font->CalcTextSizeA(bodyPx, 1e9f, 0.0f, line.c_str());
    d->AddText(font, bodyPx, ImVec2((screen.x - size.x) * 0.5f, y), color(pal.ink), line.c_str());
    y += bodyPx * 1.35f;
  }
  y += 28.0f * unit;
  int pressed = -1;
  const float gap = 24.0f * unit;
  // Buttons share the width left after margins and gaps, up to 240 units each. On a 640-wide card
  // at unit 1, two get 240 (276 would fit) and three get 176. The empty case is split off because
  // it would divide by zero.
  const float bw = buttons.empty() ? 0.0f
                                   : std::min(240.0f * unit, (w - 64.0f * unit - gap * (buttons.size() - 1)) / buttons.size());
  float x = screen.x * 0.5f - (bw * buttons.size() + gap * (buttons.size() - 1)) * 0.5f;
  for (std::size_t i = 0; i < buttons.size(); ++i, x += bw + gap) {
    const ImVec2 b0(x, y), b1(x + bw, y + buttonH);
    ImGui::SetCursorScreenPos(b0);
    // All buttons use the label "##choice", so the index is what keeps their ImGui ids apart.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::InvisibleButton("##choice", ImVec2(bw, buttonH))) pressed = static_cast<int>(i);
    TapTargets::noteLastItem(buttons[i]);
    ImGui::PopID();
    const glm::vec4 fill = i == 0 ? pal.primary : pal.secondary;
    // This and IsItemHovered below ask about the last item, the invisible button. Draw list calls
    // add no items, so painting in between does not disturb them; another widget placed here
    // would.
    const bool held = ImGui::IsItemActive();
    d->AddRectFilled(ImVec2(b0.x, b0.y + 4 * unit), ImVec2(b1.x, b1.y + 4 * unit), IM_COL32(0, 0, 0, 90), buttonH * 0.3f);
    d->AddRectFilled(ImVec2(b0.x, b0.y + (held ? 3 : 0)), ImVec2(b1.x, b1.y + (held ? 3 : 0)), color(fill), buttonH * 0.3f);
    if (ImGui::IsItemHovered()) d->AddRect(b0, b1, IM_COL32(255, 255, 255, 150), buttonH * 0.3f, 0, 2.0f);
    const float px = 24.0f * unit;
    size = font->CalcTextSizeA(px, 1e9f, 0.0f, buttons[i].c_str());
    d->AddText(font, px, ImVec2(x + (bw - size.x) * 0.5f, y + (buttonH - size.y) * 0.5f),
               color(i == 0 ? pal.darkInk : pal.ink), buttons[i].c_str());
  }
  ImGui::PopID();
  return pressed;
}

void Overlays::drawAds(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions) {
  // A runtime without the ad SDK has nothing to show. Banners, the full-screen ad and the consent
  // form may all be up at once and are stacked in that order.
  adsdk::Sdk* sdk = runtime.system<adsdk::Sdk>();
  if (!sdk) return;
  const adsdk::OnScreen shown = sdk->onScreen();
  if (!shown.banners.empty()) {
    // Over the game's UI, under any full-screen card or dialog.
    beginLayer("##banners", screen, 0.0f);
    ImDrawList* d = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    for (const adsdk::BannerOnScreen& b : shown.banners) {
      const ImVec2 lo(b.x, b.y), hi(b.x + b.width, b.y + b.height);
      // Opaque, as a real banner is: nothing of the game shows through it.
      d->AddRectFilled(lo, hi, IM_COL32(250, 250, 247, 255));
      // Shades the lower 45 percent; the colours go top left, top right, bottom right, bottom
      // left.
      d->AddRectFilledMultiColor(ImVec2(lo.x, lo.y + b.height * 0.55f), hi, IM_COL32(250, 250, 247, 255),
                                 IM_COL32(250, 250, 247, 255), IM_COL32(232, 236, 240, 255), IM_COL32(232, 236, 240, 255));
      d->AddRect(lo, hi, IM_COL32(200, 205, 212, 255), 0.0f, 0, 1.5f);
      // The ad's own look: a small "Ad" chip, the advertiser line, an install button.
      const float h = b.height;
      // Parts scale with the banner's height within limits: 50 pixels high gives a chip of 14, and
      // 100 gives 22, not 28.
      const float chip = std::clamp(h * 0.28f, 8.0f, 22.0f);
      d->AddRectFilled(ImVec2(hi.x - chip * 2.2f, lo.y + 3), ImVec2(hi.x - 3, lo.y + 3 + chip), IM_COL32(255, 196, 0, 255), 3.0f);
      d->AddText(font, chip * 0.8f, ImVec2(hi.x - chip * 2.0f, lo.y + 3 + chip * 0.08f), IM_COL32(40, 30, 0, 255), "Ad");
      const std::string label = skin_.text("bannerTitle", "Test Ad");
      float px = std::clamp(h * 0.34f, 8.0f, 26.0f);
      const float textW = b.width * 0.6f;
      ImVec2 size = font->CalcTextSizeA(px, 1e9f, 0.0f, label.c_str());
      // Text width grows in proportion to its size, so one scaling makes it fit: 300 wide at 26 px
      // in a space of 200 becomes about 17.3 px.
      if (size.x > textW) px *= textW / size.x;
      const float left = lo.x + std::min(h * 0.25f, 24.0f) + 6.0f;
      d->AddText(font, px, ImVec2(left, lo.y + h * 0.18f), IM_COL32(30, 40, 60, 255), label.c_str());
      const float bw = std::min(b.width * 0.22f, 160.0f), bh = h * 0.56f;
      // Placed from the right edge, clear of the chip: on a 320x50 banner the button is 70.4 wide
      // and starts 114 pixels from that edge.
      const ImVec2 c0(hi.x - bw - h * 0.2f - chip * 2.4f, lo.y + (h - bh) * 0.5f);
      const float small = std::max(7.0f, px * 0.6f);
      // Cuts a long unit id off 6 pixels before the button. The clip must be popped before the
      // button is drawn, or the button would be cut away too.
      d->PushClipRect(lo, ImVec2(c0.x - 6.0f, hi.y), true);
      d->AddText(font, small, ImVec2(left, lo.y + h * 0.18f + px * 1.15f), IM_COL32(90, 100, 115, 255), b.unitId.c_str());
      d->PopClipRect();
      d->AddRectFilled(c0, ImVec2(c0.x + bw, c0.y + bh), IM_COL32(26, 115, 232, 255), bh * 0.5f);
      const std::string cta = skin_.text("bannerAction", "Open");
      const float cpx = bh * 0.48f;
      size = font->CalcTextSizeA(cpx, 1e9f, 0.0f, cta.c_str());
      d->AddText(font, cpx, ImVec2(c0.x + (bw - size.x) * 0.5f, c0.y + (bh - size.y) * 0.5f), IM_COL32(255, 255, 255, 255),
                 cta.c_str());
      ++drawn_;
    }
    ImGui::End();
  }
  if (shown.fullScreen) {
    const adsdk::FullScreenOnScreen& ad = *shown.fullScreen;
    beginLayer("##ad", screen, 0.94f);
    // Rounded up, so 4.2 seconds left shows 5 and 0 appears only when the time is over; max keeps
    // a late frame from showing a negative number.
    const int left = static_cast<int>(std::ceil(std::max(0.0, ad.closesAt - sdk->now())));
    const bool reward = isRewarded(ad.format) && ad.rewardPending;
    std::string body = std::string(adsdk::toString(ad.format)) + "  \xC2\xB7  " + ad.unitId + "\n";
    body += formatted(skin_.text(reward ? "adReward" : "adCloses", reward ? "Reward in %d s" : "Closes in %d s"), left);
    if (reward) body += "\n" + skin_.text("adForfeit", "Closing now forfeits the reward.");
    // The close button is there during the countdown as well, which is why a pending reward adds
    // the forfeit line. The ad is not closed here; the action asks for it.
    if (card("##fullscreen", screen, skin_.text("adTitle", "Advertisement"), body, {skin_.text("adClose", "Close")},
             "icon_video") == 0) {
      actions.add("ad-close");
    }
    ImGui::End();
    ++drawn_;
  }
  if (shown.consentForm) {
    beginLayer("##consent", screen, 0.7f);
    const std::string title = skin_.text("consentTitle", "Your privacy");
    const std::string body = skin_.text("consentBody", "This game shows ads. May our partners use data about your "
                                                       "device to choose the ads you see?");
    // When the SDK does not leave the answer to the player, the same card is drawn without
    // buttons, so its result is -1 and is ignored.
    if (sdk->playerAnswersConsent()) {
      const int choice = card("##form", screen, title, body,
                              {skin_.text("consentAccept", "Accept"), skin_.text("consentDecline", "Decline")},
                              "icon_privacy");
      // -1 means no press this frame: nothing is sent, so a missing answer is not taken for a
      // refusal.
      if (choice >= 0) {
        actions.add("consent", choice == 0 ? "1" : "0");
      }
    } else {
      card("##form", screen, title, body + "\n\n" + skin_.text("consentWaiting", "(answered by the simulated player)"),
           {}, "icon_privacy");
    }
    ImGui::End();
    ++drawn_;
  }
}

void Overlays::drawShareSheet(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions) {
  android::Bridge* bridge = runtime.system<android::Bridge>();
  if (!bridge || !bridge->shareSheetOpen()) return;
  const android::StartedIntent* intent = bridge->shareSheet();
  if (!intent) return;
  beginLayer("##share", screen, 0.6f);
  const std::string title = intent->chooserTitle.empty() ? skin_.text("shareTitle", "Share") : intent->chooserTitle;
  const std::string text = intent->extra(android::kExtraText);
  // The placeholder is only for display; text itself stays empty, and that is what Copy uses.
  const int choice = card("##sheet", screen, title, text.empty() ? skin_.text("shareEmpty", "Nothing to share") : text,
                          {skin_.text("shareCopy", "Copy"), skin_.text("shareClose", "Close")}, "icon_share");
  // Copying adds no action, so it does not ask for the sheet to close; only the second button
  // does.
  if (choice == 0) SDL_SetClipboardText(text.c_str());
  if (choice == 1) actions.add("share-close");
  ImGui::End();
  ++drawn_;
}

}  // namespace desktop
