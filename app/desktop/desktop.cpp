#include "app/desktop/desktop.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "app/desktop/font_metrics.h"
#include "app/desktop/png_file.h"
#include "app/desktop/sdl_audio_mixer.h"
#include "app/render/scene_renderer.h"
#include "app/script.h"
#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/per_runtime.h"
#include "engine/ui/ui_query.h"
#include "game/ui/AlertMessage.h"
#include "platform/adsdk/sdk.h"
#include "platform/android/bridge.h"

namespace desktop {
namespace {

// The engine's key names (the ones the game and the vehicle package read).
std::string keyName(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_SPACE: return "space";
    case SDLK_ESCAPE: return "escape";
    case SDLK_RETURN: return "return";
    default: break;
  }
  std::string name = SDL_GetKeyName(key);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

// Banners are laid out in density-independent units; a window this tall
// reads like a phone held sideways.
float densityFor(int heightPx) { return std::max(1.0f, static_cast<float>(heightPx) / 480.0f); }

}  // namespace

Desktop::Desktop(DesktopOptions options) : options_(std::move(options)) {
  std::stable_sort(options_.taps.begin(), options_.taps.end(),
                   [](const Tap& a, const Tap& b) { return a.atSeconds < b.atSeconds; });
}

Desktop::~Desktop() {
  if (window_.isOpen()) art_.releaseTextures();
  renderer_.reset();  // its GL objects go before the context
  window_.close();
}

bool Desktop::open(std::string* error) {
  if (!window_.open(options_.window, error)) return false;
  renderer_ = std::make_unique<render::SceneRenderer>();
  if (!renderer_->init(error)) {
    renderer_.reset();
    window_.close();
    return false;
  }
  return true;
}

void Desktop::useContent(const nlohmann::json* ui) {
  std::vector<std::string> errors;
  if (ui) skin_.read(*ui, &errors);
  art_.load(defaultArtFolder(), &errors);
  for (const std::string& line : errors) std::fprintf(stderr, "tumblo: %s\n", line.c_str());
}

void Desktop::note(const std::string& kind, const std::string& details) const {
  if (options_.trace) options_.trace(kind, details);
}

void Desktop::attach(engine::Runtime& runtime) {
  engine::TextMetrics::install(runtime, std::make_shared<FontMetrics>(window_.font()));
  if (options_.sound) {
    std::string why;
    if (SdlAudioMixer::deviceAvailable(&why)) {
      runtime.addSystem<SdlAudioMixer>(runtime);
    } else {
      runtime.log().report(engine::LogLevel::Warning, "desktop: no sound device (" + why + "); playing silently");
    }
  }
  if (options_.playerAnswersDialogs) {
    engine::perRuntime<android::Bridge>(runtime).setShareSheetSeconds(-1.0);
    adsdk::Sdk::of(runtime).setPlayerAnswersConsent(true);
  }
  runtime.setRenderHook([this, &runtime] { render(runtime); });
}

void Desktop::detach(engine::Runtime& runtime) {
  runtime.setRenderHook(nullptr);
  actions_.pending.clear();
}

void Desktop::handleEvent(engine::Runtime& runtime, const SDL_Event& e) {
  engine::InputState& input = runtime.input();
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_QUIT: runtime.app().quitRequested = true; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      if (down && io.WantTextInput) break;  // typing into a field, not driving
      const std::string name = keyName(e.key.keysym.sym);
      input.setKey(name, down);
      if (name == "up" || name == "w") keys_.up = down;
      if (name == "down" || name == "s") keys_.down = down;
      if (name == "left" || name == "a") keys_.left = down;
      if (name == "right" || name == "d") keys_.right = down;
      if (name == "space") keys_.space = down;
      break;
    }
    case SDL_MOUSEMOTION: {
      const glm::ivec2 size = window_.drawableSize();
      input.setMousePosition({static_cast<float>(e.motion.x), static_cast<float>(size.y - e.motion.y)});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button >= 1 && e.button.button <= 3) {
        input.setMouseButton(e.button.button - 1, e.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches come in 0..1 of the window; the controls are laid out in window units.
      int w = 0, h = 0;
      SDL_GetWindowSize(window_.sdl(), &w, &h);
      if (e.type == SDL_FINGERUP) {
        fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
      } else {
        fingers_[static_cast<long long>(e.tfinger.fingerId)] = {e.tfinger.x * w, e.tfinger.y * h};
      }
      keys_.fingers.clear();
      for (const auto& finger : fingers_) keys_.fingers.push_back(finger.second);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          runtime.setFocus(false);
          fingers_.clear();  // their lifts go elsewhere
          keys_.fingers.clear();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.setFocus(true); break;
        case SDL_WINDOWEVENT_MINIMIZED: runtime.setPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED: runtime.setPaused(false); break;
        case SDL_WINDOWEVENT_CLOSE: runtime.app().quitRequested = true; break;
        default: break;
      }
      break;
    default: break;
  }
}

void Desktop::beforeFrame(engine::Runtime& runtime) {
  window_.pollEvents([&](const SDL_Event& e) { handleEvent(runtime, e); });
  for (const std::string& c : actions_.clicked) {
    clicks_.push_back(c);
    note("click", c);
  }
  actions_.clicked.clear();
  actions_.run();
  startDueTap(runtime);
  if (runtime.prefs().saveFailing()) tellOfFailedSave();
  if (auto* sdk = runtime.system<adsdk::Sdk>()) {
    const glm::ivec2 size = window_.drawableSize();
    sdk->setScreen({size.x, size.y, densityFor(size.y)});
  }
}

void Desktop::tellOfFailedSave() {
  if (saveAlertShown_) return;
  // The dialog lives in the menu; a save failed in a level is told there.
  game::AlertMessage* alert = game::AlertMessage::Instance.get();
  if (!alert) return;
  saveAlertShown_ = true;
  alert->ShowAlert_Ok("Progress not saved",
                      "The game cannot write its save file. Your progress is kept while the game "
                      "runs, and every save tries again.");
  note("alert", "progress not saved");
}

void Desktop::startDueTap(engine::Runtime& runtime) {
  if (pointerFrames_ > 0 || nextTap_ >= options_.taps.size()) return;
  const Tap& tap = options_.taps[nextTap_];
  if (runtime.time().unscaledTime < tap.atSeconds) return;
  // Like a player, the tap waits for a full-screen ad or dialog to go.
  if (auto* sdk = runtime.system<adsdk::Sdk>()) {
    const adsdk::OnScreen shown = sdk->onScreen();
    if (shown.fullScreen || shown.consentForm) return;
  }
  if (auto* bridge = runtime.system<android::Bridge>(); bridge && bridge->shareSheetOpen()) return;
  ++nextTap_;
  std::string error;
  engine::Button* button = engine::findButton(tap.binding, &error);
  glm::vec4 rect;
  if (!button || !painter_.screenRectOf(button->gameObject(), &rect)) {
    runtime.log().report(engine::LogLevel::Warning, "desktop: cannot tap '" + tap.binding + "': " +
                          (error.empty() ? "not drawn on screen" : error));
    return;
  }
  pointer_ = glm::vec2(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
  pointerFrames_ = 2;  // one frame pressed, one released
  note("tap", tap.binding);
}

void Desktop::applyPointer() {
  if (!pointer_) return;
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(pointer_->x, pointer_->y);
  io.MouseDown[0] = pointerFrames_ == 2;
  if (pointerFrames_ > 0) --pointerFrames_;
}

void Desktop::render(engine::Runtime& runtime) {
  const auto begun = std::chrono::steady_clock::now();
  const glm::ivec2 size = window_.drawableSize();
  const glm::vec2 screen(size);
  renderer_->draw(runtime, size.x, size.y);
  window_.beginUi([this] { applyPointer(); });
  std::vector<glm::vec4> banners;
  if (auto* sdk = runtime.system<adsdk::Sdk>()) {
    for (const adsdk::BannerOnScreen& b : sdk->onScreen().banners) banners.push_back({b.x, b.y, b.width, b.height});
  }
  painter_.draw(runtime, screen, banners, window_.font(), actions_);
  hud_.draw(runtime, painter_.layout(), skin_, art_, keys_);
  overlays_.draw(runtime, screen, actions_);
  window_.endUi();
  ++frames_;
  if (screenshotDue()) writeScreenshot();
  window_.swap();
  lastRenderMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
}

bool Desktop::screenshotDue() const {
  if (options_.screenshot.empty() || screenshotDone_) return false;
  return screenshotNow_ || (!screenshotHeld_ && frames_ >= options_.frames);
}

void Desktop::writeScreenshot() {
  int w = 0, h = 0;
  auto pixels = window_.readPixels(&w, &h);
  if (!writePng(options_.screenshot, w, h, std::move(pixels), &screenshotError_)) {
    std::fprintf(stderr, "tumblo: %s\n", screenshotError_.c_str());
  }
  screenshotDone_ = true;
  note("screenshot", options_.screenshot);
}

int runWindowed(app::Runner& runner, Desktop& desktop, const app::RunOptions& options) {
  int code = app::kExitOk;
  desktop.useContent(runner.assets().content.ui.get());
  if (!options.script.empty()) {
    app::Script script;
    std::string error;
    if (!script.load(options.script, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return app::kExitBadInput;
    }
    // With a script, the picture is of where the script ends.
    if (desktop.wantsScreenshot()) desktop.holdScreenshot();
    code = script.run(runner);
    if (code == app::kExitOk && desktop.wantsScreenshot()) {
      desktop.requestScreenshot();
      runner.stepFrame();
    }
  } else if (desktop.wantsScreenshot()) {
    while (!desktop.screenshotDone() && runner.stepFrame()) {
    }
  } else {
    code = runner.runUntilStopped();
  }
  if (desktop.wantsScreenshot()) {
    if (!desktop.screenshotDone()) {
      std::fprintf(stderr, "tumblo: the run ended after %d frames, before the screenshot\n",
                   desktop.framesRendered());
      return app::kExitFailed;
    }
    if (!desktop.screenshotError().empty()) return app::kExitFailed;
  }
  return code;
}

}  // namespace desktop
