/*
 * Gives a running game its window: SDL events become input for the engine, and a render hook draws
 * the scene with the UI over it. beforeFrame runs the events and the widget actions queued by the
 * last drawing; render then draws, takes a due screenshot and swaps. Most input passes through one
 * function that records it before applying it, and which does nothing during a replay. The window
 * must be open before a runtime is attached, and detach unhooks that runtime again.
 */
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
#include "app/replay.h"
#include "app/script.h"
#include "app/window_input.h"
#include "engine/game_object.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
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
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // beyond ASCII can be where char is signed.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}


}  // namespace

Desktop::Desktop(DesktopOptions options) : options_(std::move(options)) {
  // startDueTap walks this list once from front to back, so it must be in time order; the stable
  // sort keeps taps of the same second in the order given.
  std::stable_sort(options_.taps.begin(), options_.taps.end(),
                   [](const Tap& a, const Tap& b) { return a.atSeconds < b.atSeconds; });
}

Desktop::~Desktop() {
  // Textures can be released only while the GL context exists, so this is skipped if the window
  // never opened and otherwise comes before it closes.
  if (window_.isOpen()) art_.releaseTextures();
  renderer_.reset();  // its GL objects go before the context
  window_.close();
}

bool Desktop::open(std::string* error) {
  if (!window_.open(options_.window, error)) return false;
  renderer_ = std::make_unique<render::SceneRenderer>();
  if (!renderer_->init(error)) {
    // Same order as in the destructor: the renderer goes while its context is still there, and a
    // failed open leaves neither behind.
    renderer_.reset();
    window_.close();
    return false;
  }
  return true;
}

// A null ui leaves the skin as it is, while the art is loaded either way. Problems with either are
// printed and do not stop the run.
void Desktop::useContent(const nlohmann::json* ui) {
  std::vector<std::string> errors;
  if (ui) skin_.read(*ui, &errors);
  art_.load(defaultArtFolder(), &errors);
  for (const std::string& line : errors) std::fprintf(stderr, "tumblo: %s\n", line.c_str());
}

void Desktop::note(const std::string& kind, const std::string& details) const {
  if (runner_) runner_->note(kind, details);
}

void Desktop::trace(const std::string& kind, const std::string& details) const {
  if (runner_) runner_->trace().line(runner_->gameTime(), kind, details);
}

// Writes what was put off during drawing. The list is emptied even when there is no runner to take
// the notes.
void Desktop::flushNotes() {
  for (const auto& [kind, details] : laterNotes_) note(kind, details);
  laterNotes_.clear();
}

void Desktop::input(engine::Runtime& runtime, const std::string& verb, const std::string& rest) {
  if (replaying_) return;
  // Recorded before it is applied, and so also when apply() refuses it; the refusal is only a
  // warning in the log.
  if (runner_) runner_->record(verb, rest);
  std::string why;
  if (!app::WindowInput::apply(
          runtime, verb, rest, [this](const std::string& k, const std::string& d) { trace(k, d); }, &why)) {
    runtime.log().report(engine::LogLevel::Warning, "desktop: " + why);
  }
}

void Desktop::attach(engine::Runtime& runtime) {
  // Text is measured with the same font the painter draws with, so layout and picture agree.
  engine::TextMetrics::install(runtime, std::make_shared<FontMetrics>(window_.font()));
  if (options_.sound) {
    std::string why;
    if (SdlAudioMixer::deviceAvailable(&why)) {
      runtime.addSystem<SdlAudioMixer>(runtime);
    } else {
      runtime.log().report(engine::LogLevel::Warning, "desktop: no sound device (" + why + "); playing silently");
    }
  }
  if (options_.playerAnswersDialogs) app::letThePlayerAnswerDialogs(runtime);
  lastScreen_.clear();  // a new runtime's ad network knows no screen yet
  // The hook keeps a pointer to this object and a reference to the runtime, so detach() must be
  // called before either of them goes.
  runtime.setRenderHook([this, &runtime] { render(runtime); });
}

void Desktop::detach(engine::Runtime& runtime) {
  runtime.setRenderHook(nullptr);
  // Queued actions may refer to widgets of the runtime being left and must not run against the
  // next one.
  actions_.pending.clear();
}

void Desktop::trackPointer(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: mouseAt_ = glm::vec2(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouseAt_ = glm::vec2(e.button.x, e.button.y);
      if (e.button.button >= 1 && e.button.button <= 3) {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        mouseHeld_[e.button.button - 1] = down;
        // A press is remembered until applyPointer has shown it once. If press and release arrive
        // in the same poll, mouseHeld_ is already false by then and the click would be lost.
        mousePressed_[e.button.button - 1] = mousePressed_[e.button.button - 1] || down;
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseAt_.reset();
      break;
    default: break;
  }
}

void Desktop::handleEvent(engine::Runtime& runtime, const SDL_Event& e) {
  trackPointer(e);
  const bool closing = e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
  if (replaying_) {
    // Only closing the window reaches a replay: it stops there.
    if (closing) runtime.app().quitRequested = true;
    return;
  }
  if (closing) return input(runtime, "quit");
  // This local hides the member function of the same name, which is why the window events below
  // call this->input.
  engine::InputState& input = runtime.input();
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Only key-downs are dropped while a field takes text. Releases still pass, so a key held
      // when the field gained focus does not stay down.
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
      // SDL measures y from the top and the engine from the bottom: in a window 720 high, an event
      // at y 20 is passed on as 700.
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
        // A touch at x 0.5 in a window 1280 wide is stored as 640. Entries are kept by finger id,
        // so a move updates its own finger.
        fingers_[static_cast<long long>(e.tfinger.fingerId)] = {e.tfinger.x * w, e.tfinger.y * h};
      }
      // The list the controls read is rebuilt from the map after each touch event, so a lifted
      // finger drops out at once.
      keys_.fingers.clear();
      for (const auto& finger : fingers_) keys_.fingers.push_back(finger.second);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          this->input(runtime, "window-focus", "0");
          fingers_.clear();  // their lifts go elsewhere
          keys_.fingers.clear();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: this->input(runtime, "window-focus", "1"); break;
        case SDL_WINDOWEVENT_MINIMIZED: this->input(runtime, "window-shown", "0"); break;
        case SDL_WINDOWEVENT_RESTORED: this->input(runtime, "window-shown", "1"); break;
        default: break;
      }
      break;
    default: break;
  }
}

// Events go first and sendScreen last, so a resize seen in this poll reaches the ad network before
// the frame runs.
void Desktop::beforeFrame(engine::Runtime& runtime) {
  flushNotes();
  window_.pollEvents([&](const SDL_Event& e) { handleEvent(runtime, e); });
  runUiInputs(runtime);
  startDueTap(runtime);
  if (runtime.prefs().saveFailing()) tellOfFailedSave(runtime);
  sendScreen(runtime);
}

void Desktop::runUiInputs(engine::Runtime& runtime) {
  // The batch is taken out before anything runs, so an action queued meanwhile would wait for the
  // next frame. During a replay the batch is dropped.
  std::vector<UiInput> now = std::move(actions_.pending);
  actions_.pending.clear();
  if (replaying_) return;
  for (const UiInput& u : now) {
    std::string rest = u.args;
    if (u.widget) {
      engine::GameObject* widget = u.widget->get();
      if (!widget) continue;  // gone with its scene before its turn
      const std::string path = app::WindowInput::pathOf(*widget);
      // A typed text may be empty or hold spaces: a tab ends it.
      rest = u.verb == "edit" ? rest + "\t" + path : rest.empty() ? path : rest + " " + path;
      if (const auto* button = widget->getComponent<engine::Button>(); button && u.verb == "click") {
        // The name is taken before the click is carried out, since what the click does may remove
        // the widget.
        clicks_.push_back(app::WindowInput::buttonName(*button));
      }
    }
    input(runtime, u.verb, rest);
  }
}

void Desktop::sendScreen(engine::Runtime& runtime) {
  if (!runtime.system<adsdk::Sdk>()) return;
  const glm::ivec2 size = window_.drawableSize();
  const std::string screen =
      std::to_string(size.x) + " " + std::to_string(size.y) + " " + app::floatText(UiLayout::densityOf(size));
  // Compared as text, so the size and density are sent once and then only after a change, not on
  // every frame.
  if (screen == lastScreen_) return;
  lastScreen_ = screen;
  input(runtime, "screen", screen);
}

void Desktop::tellOfFailedSave(engine::Runtime& runtime) {
  // The dialog lives in the menu; a save failed in a level is told there.
  if (saveAlertShown_ || !game::AlertMessage::Instance.get()) return;
  // One alert is enough: saving may go on failing on every later frame, and this flag stops the
  // dialog from coming back each time.
  saveAlertShown_ = true;
  input(runtime, "save-alert");
}

void Desktop::startDueTap(engine::Runtime& runtime) {
  // A tap under way must finish both its frames before the next one starts, even if that one is
  // already due.
  if (pointerFrames_ > 0 || nextTap_ >= options_.taps.size()) return;
  const Tap& tap = options_.taps[nextTap_];
  if (runtime.time().unscaledTime < tap.atSeconds) return;
  // Like a player, the tap waits for a full-screen ad or dialog to go.
  if (auto* sdk = runtime.system<adsdk::Sdk>()) {
    const adsdk::OnScreen shown = sdk->onScreen();
    if (shown.fullScreen || shown.consentForm) return;
  }
  if (auto* bridge = runtime.system<android::Bridge>(); bridge && bridge->shareSheetOpen()) return;
  // Moves on before the button is looked up, so a tap that cannot be made is given up with one
  // warning instead of being retried every frame.
  ++nextTap_;
  std::string error;
  engine::Button* button = engine::findButton(tap.binding, &error);
  glm::vec4 rect;
  if (!button || !painter_.screenRectOf(button->gameObject(), &rect)) {
    runtime.log().report(engine::LogLevel::Warning, "desktop: cannot tap '" + tap.binding + "': " +
                          (error.empty() ? "not drawn on screen" : error));
    return;
  }
  // The rectangle is x, y, width and height, and the tap lands in its middle: 100, 40, 200, 60
  // gives 200, 70.
  pointer_ = glm::vec2(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
  pointerFrames_ = 2;  // one frame pressed, one released
  note("tap", tap.binding);
}

void Desktop::applyPointer() {
  ImGuiIO& io = ImGui::GetIO();
  if (pointer_ && pointerFrames_ > 0) {
    io.MousePos = ImVec2(pointer_->x, pointer_->y);
    // The count goes 2, 1, 0: the button is down at 2 and up at 1, and ImGui needs to see both to
    // register a click. At 0 the real mouse takes over again.
    io.MouseDown[0] = pointerFrames_ == 2;
    --pointerFrames_;
    return;
  }
  // The UI follows the window's own events, not the system's idea of the
  // pointer: what the events say is what a record of them replays.
  io.MousePos = mouseAt_ ? ImVec2(mouseAt_->x, mouseAt_->y) : ImVec2(-FLT_MAX, -FLT_MAX);
  for (int b = 0; b < 3; ++b) {
    // Clearing the remembered press right after use makes a very short click last exactly one
    // frame; a longer one stays down through mouseHeld_.
    io.MouseDown[b] = mouseHeld_[b] || mousePressed_[b];
    mousePressed_[b] = false;
  }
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
  // The painter goes before the HUD, which is handed the painter's layout; the overlays are drawn
  // last and so lie on top.
  painter_.draw(runtime, screen, banners, window_.font(), actions_);
  hud_.draw(runtime, painter_.layout(), skin_, art_, keys_, !replaying_);
  overlays_.draw(runtime, screen, actions_);
  window_.endUi();
  // Counted before the screenshot check, so a setting of 1 frame takes the picture from the first
  // one drawn.
  ++frames_;
  // The pixels must be read after the UI is finished and before the swap, since the back buffer's
  // contents are undefined afterwards.
  if (screenshotDue()) writeScreenshot();
  window_.swap();
  lastRenderMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
}

bool Desktop::screenshotDue() const {
  if (options_.screenshot.empty() || screenshotDone_) return false;
  // A held screenshot ignores the frame count and waits for an explicit request, which overrides
  // the hold.
  return screenshotNow_ || (!screenshotHeld_ && frames_ >= options_.frames);
}

void Desktop::writeScreenshot() {
  int w = 0, h = 0;
  auto pixels = window_.readPixels(&w, &h);
  if (!writePng(options_.screenshot, w, h, std::move(pixels), &screenshotError_)) {
    std::fprintf(stderr, "tumblo: %s\n", screenshotError_.c_str());
  }
  // Set even when writing failed, so loops waiting for the picture end; the kept error text then
  // turns the exit code into a failure.
  screenshotDone_ = true;
  laterNotes_.emplace_back("screenshot", options_.screenshot);  // told after the frame, with its end
}

namespace {

// Picks one way to run: a replay comes before a script, and a script before a plain run, which
// ends at the picture if one is wanted. A wanted picture that is missing or unwritten fails the
// run whatever the code was.
int runPlayed(app::Runner& runner, Desktop& desktop, const app::RunOptions& options, app::Replay* replay) {
  int code = app::kExitOk;
  desktop.useContent(runner.assets().content.ui.get());
  if (replay) {
    code = replay->run(runner);
  } else if (!options.script.empty()) {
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
      // The request only marks the picture as due; this extra frame is what draws and saves it.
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

}  // namespace

int runWindowed(app::Runner& runner, Desktop& desktop, const app::RunOptions& options, app::Replay* replay) {
  int code = runPlayed(runner, desktop, options, replay);
  // The last frame may have left its screenshot note waiting with no beforeFrame to follow, so it
  // is written here, before the recording is closed.
  desktop.flushNotes();
  if (!runner.finishRecording(code)) code = app::kExitFailed;
  return code;
}

}  // namespace desktop
