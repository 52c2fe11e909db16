#include "app/desktop/overlays.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/desktop/ui_painter.h"
#include "app/desktop/window.h"
#include "engine/runtime.h"
#include "platform/adsdk/sdk.h"
#include "platform/android/bridge.h"
#include "platform/android/java_classes.h"

namespace desktop {
namespace {

constexpr ImGuiWindowFlags kDialog = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_AlwaysAutoResize;

// A dimmed backdrop that takes every tap, so nothing under a dialog reacts.
void backdrop(const char* id, glm::vec2 screen, float alpha) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  ImGui::SetNextWindowBgAlpha(alpha);
  ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoNav);
  raiseCurrentUiWindow();
  ImGui::InvisibleButton("##block", ImVec2(screen.x, screen.y));
  ImGui::End();
}

void centreNext(glm::vec2 screen) {
  ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

bool isRewarded(adsdk::Format f) {
  return f == adsdk::Format::Rewarded || f == adsdk::Format::RewardedInterstitial;
}

}  // namespace

void Overlays::draw(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions) {
  drawn_ = 0;
  drawAds(runtime, screen, actions);
  drawShareSheet(runtime, screen, actions);
}

void Overlays::drawAds(engine::Runtime& runtime, glm::vec2 screen, UiActions& actions) {
  adsdk::Sdk* sdk = runtime.system<adsdk::Sdk>();
  if (!sdk) return;
  const adsdk::OnScreen shown = sdk->onScreen();
  if (!shown.banners.empty()) {
    // Over the game's UI, under any full-screen card or dialog.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
    ImGui::Begin("##banners", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs |
                                           ImGuiWindowFlags_NoNav);
    raiseCurrentUiWindow();  // the game's pictures never cover an ad
    ImDrawList* d = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    for (const adsdk::BannerOnScreen& b : shown.banners) {
      const ImVec2 lo(b.x, b.y), hi(b.x + b.width, b.y + b.height);
      // Opaque, as a real banner is: nothing of the game shows through it.
      d->AddRectFilled(lo, hi, IM_COL32(250, 250, 245, 255));
      d->AddRect(lo, hi, IM_COL32(40, 120, 60, 255), 0.0f, 0, 2.0f);
      const std::string label = "Test Ad  " + b.unitId + (b.collapsible.empty() ? "" : "  (collapsible)");
      float px = std::clamp(b.height * 0.4f, 8.0f, 28.0f);
      ImVec2 size = font->CalcTextSizeA(px, 1e9f, 0.0f, label.c_str());
      if (size.x > b.width * 0.92f) {
        px *= b.width * 0.92f / size.x;
        size = font->CalcTextSizeA(px, 1e9f, 0.0f, label.c_str());
      }
      d->AddText(font, px, ImVec2(lo.x + (b.width - size.x) * 0.5f, lo.y + (b.height - size.y) * 0.5f),
                 IM_COL32(30, 90, 40, 255), label.c_str());
      ++drawn_;
    }
    ImGui::End();
  }
  if (shown.fullScreen) {
    const adsdk::FullScreenOnScreen& ad = *shown.fullScreen;
    backdrop("##ad-backdrop", screen, 0.92f);
    centreNext(screen);
    ImGui::SetNextWindowSize(ImVec2(screen.x * 0.6f, screen.y * 0.6f));
    ImGui::Begin("Test Ad##fullscreen", nullptr, kDialog & ~ImGuiWindowFlags_AlwaysAutoResize);
    raiseCurrentUiWindow();
    ImGui::Text("%s ad", adsdk::toString(ad.format));
    ImGui::TextDisabled("%s", ad.unitId.c_str());
    ImGui::Separator();
    const double left = std::max(0.0, ad.closesAt - sdk->now());
    if (isRewarded(ad.format) && ad.rewardPending) {
      ImGui::Text("Reward in %d s", static_cast<int>(std::ceil(left)));
      ImGui::TextWrapped("Closing now forfeits the reward.");
    } else {
      ImGui::Text("Closes in %d s", static_cast<int>(std::ceil(left)));
    }
    if (ImGui::Button("Close ad")) actions.pending.push_back([sdk] { sdk->userClosesFullScreenAd(); });
    ImGui::End();
    ++drawn_;
  }
  if (shown.consentForm) {
    backdrop("##consent-backdrop", screen, 0.6f);
    centreNext(screen);
    ImGui::Begin("Your privacy##consent", nullptr, kDialog);
    raiseCurrentUiWindow();
    ImGui::TextWrapped("This game shows ads. May our partners use data about your device to\n"
                       "choose the ads you see?");
    if (sdk->playerAnswersConsent()) {
      for (const bool accept : {true, false}) {
        if (!accept) ImGui::SameLine();
        if (ImGui::Button(accept ? "Accept" : "Decline")) {
          actions.pending.push_back([sdk, accept] { sdk->answerConsentForm(accept); });
        }
      }
    } else {
      ImGui::TextDisabled("(the simulated player answers this form by itself)");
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
  backdrop("##share-backdrop", screen, 0.5f);
  centreNext(screen);
  const std::string title = intent->chooserTitle.empty() ? "Share" : intent->chooserTitle;
  ImGui::Begin((title + "##share").c_str(), nullptr, kDialog);
  raiseCurrentUiWindow();
  const std::string text = intent->extra(android::kExtraText);
  ImGui::PushTextWrapPos(screen.x * 0.5f);
  ImGui::TextUnformatted(text.empty() ? "(nothing to share)" : text.c_str());
  ImGui::PopTextWrapPos();
  if (ImGui::Button("Copy to clipboard")) SDL_SetClipboardText(text.c_str());
  ImGui::SameLine();
  if (ImGui::Button("Close")) actions.pending.push_back([bridge] { bridge->closeShareSheet(); });
  ImGui::End();
  ++drawn_;
}

}  // namespace desktop
