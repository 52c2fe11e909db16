#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/driving_hud.h"
#include "app/desktop/overlays.h"
#include "app/desktop/ui_art.h"
#include "app/desktop/ui_painter.h"
#include "app/desktop/ui_skin.h"
#include "app/desktop/window.h"
#include "app/runner.h"

union SDL_Event;

namespace app {
class Replay;
}

namespace render {
class SceneRenderer;
}

namespace desktop {

// A click the run makes by itself through the window's pointer, on the
// button bound by this name, once this much run time has passed.
struct Tap {
  std::string binding;
  double atSeconds = 0.0;
};

struct DesktopOptions {
  WindowOptions window;
  std::string screenshot;  // PNG written after `frames` frames; empty: none
  int frames = 0;
  std::vector<Tap> taps;
  bool sound = true;
  // The player answers the dialogs: the share sheet stays until closed and
  // the consent form until accepted or declined (otherwise the share sheet
  // closes after the bridge's delay and the simulated user answers the form,
  // as in headless runs).
  bool playerAnswersDialogs = true;
};

// The game in a window: the scene through the OpenGL renderer, the UI and
// the platform's overlays through Dear ImGui, sound through SDL, and the
// keyboard, mouse, focus and close events into the runtime.
class Desktop final : public app::FrontEnd {
 public:
  explicit Desktop(DesktopOptions options);
  ~Desktop() override;

  // Opens the window; false with the reason when there can be none.
  bool open(std::string* error);

  // The content's "ui" section (absent: the plain look) and the pictures it
  // names; faults are one line each on stderr and leave the plain look.
  void useContent(const nlohmann::json* ui);
  const UiSkin& skin() const { return skin_; }

  void attach(engine::Runtime& runtime) override;
  void beforeFrame(engine::Runtime& runtime) override;
  void detach(engine::Runtime& runtime) override;

  // The run this window plays: what the player does goes into its trace
  // and, when it records, into its record (see app/window_input.h).
  void connect(app::Runner* runner) { runner_ = runner; }
  // Replaying a record: the window shows the run, and the player's own
  // input (but closing the window) reaches nothing.
  void setReplaying(bool replaying) { replaying_ = replaying; }
  // Writes the lines the drawing of the last frame left for its end.
  void flushNotes();
  bool wantsScreenshot() const { return !options_.screenshot.empty(); }
  // The screenshot waits for requestScreenshot() instead of a frame count
  // (a script's end).
  void holdScreenshot() { screenshotHeld_ = true; }
  void requestScreenshot() { screenshotHeld_ = false; screenshotNow_ = true; }
  int framesRendered() const { return frames_; }
  bool screenshotDone() const { return screenshotDone_; }
  // Set when the screenshot could not be written.
  const std::string& screenshotError() const { return screenshotError_; }
  // Bindings (or paths) of the buttons clicked through the window, in order.
  const std::vector<std::string>& clicks() const { return clicks_; }
  const render::SceneRenderer& renderer() const { return *renderer_; }
  const Overlays& overlays() const { return overlays_; }
  const UiPainter& painter() const { return painter_; }
  // Milliseconds the last frame's drawing took (scene, UI, read-back).
  double lastRenderMs() const { return lastRenderMs_; }

 private:
  void handleEvent(engine::Runtime& runtime, const SDL_Event& e);
  void trackPointer(const SDL_Event& e);
  void render(engine::Runtime& runtime);
  void startDueTap(engine::Runtime& runtime);
  void tellOfFailedSave(engine::Runtime& runtime);
  void sendScreen(engine::Runtime& runtime);
  void runUiInputs(engine::Runtime& runtime);
  // One input to the game, recorded and applied as a replay applies it.
  void input(engine::Runtime& runtime, const std::string& verb, const std::string& rest = "");
  void applyPointer();
  void note(const std::string& kind, const std::string& details) const;
  void trace(const std::string& kind, const std::string& details) const;
  bool screenshotDue() const;
  void writeScreenshot();

  DesktopOptions options_;
  Window window_;
  std::unique_ptr<render::SceneRenderer> renderer_;
  UiSkin skin_;
  UiArt art_;
  UiPainter painter_{skin_, art_};
  Overlays overlays_{skin_, art_};
  DrivingHud hud_;
  UiActions actions_;
  HeldKeys keys_;
  std::map<long long, glm::vec2> fingers_;  // by SDL's finger id, in window units
  std::size_t nextTap_ = 0;
  // A scripted pointer: where it is and the frames left of holding it down.
  std::optional<glm::vec2> pointer_;
  int pointerFrames_ = 0;
  // The pointer as the window's events tell it (window units; none while
  // it is outside), its buttons held, and those pressed since the last
  // frame (a press and release between two frames still clicks).
  std::optional<glm::vec2> mouseAt_;
  bool mouseHeld_[3] = {false, false, false};
  bool mousePressed_[3] = {false, false, false};
  app::Runner* runner_ = nullptr;
  bool replaying_ = false;
  std::string lastScreen_;  // the screen last told to the ad network
  std::vector<std::pair<std::string, std::string>> laterNotes_;
  int frames_ = 0;
  bool screenshotDone_ = false;
  bool screenshotHeld_ = false;
  bool screenshotNow_ = false;
  // The player is told of a failed save once, with the game's alert dialog.
  bool saveAlertShown_ = false;
  std::string screenshotError_;
  std::vector<std::string> clicks_;
  double lastRenderMs_ = 0.0;
};

// Runs the game in the window until it ends: the replay or the script when
// there is one, else until the screenshot is taken, else until the player
// closes the window; then closes the run's record. Returns the process exit
// code.
int runWindowed(app::Runner& runner, Desktop& desktop, const app::RunOptions& options,
                app::Replay* replay = nullptr);

}  // namespace desktop
