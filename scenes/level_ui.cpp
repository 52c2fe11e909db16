// The level's canvas: driving controls with the extras, the end-of-play
// panels with their buttons, minimap, timer text, fade image, instructions.
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/Brake.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/ManageFadeImg.h"
#include "game/ui/AutoTypeText.h"
#include "platform/vehicle/control_canvas.h"
#include "scenes/assets/game_assets.h"
#include "scenes/level_parts.h"
#include "scenes/menu_widgets.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Transform;
using game::Game_Manager;
using W = MenuWidgets;
using Handler = void (Game_Manager::*)();

// A button bound to a handler of the level flow under the handler's name.
engine::Button& flowButton(Game_Manager& gm, const std::string& name, Transform* parent,
                           const std::string& caption, glm::vec2 at, Handler handler,
                           const std::string& binding) {
  // The button keeps gm by reference and the handler pointer by value, so gm has to live as long
  // as the button does.
  return W::button(
      name, parent, caption, at, [&gm, handler] { (gm.*handler)(); }, binding);
}

// "Home", "Restart", "Resume", "Next" on a panel, bound as GP_Buttons_Fun:<name>.
engine::Button& panelButton(Game_Manager& gm, const std::string& objectName, Transform* panel,
                            const std::string& btn, glm::vec2 at) {
  // One string does three jobs: it is the caption, the argument GP_Buttons_Fun receives and the
  // tail of the binding, so rewording a caption also changes which command is sent. It is captured
  // by value because the parameter is a reference that may end with the call.
  return W::button(
      objectName, panel, btn, at, [&gm, btn] { gm.GP_Buttons_Fun(btn); }, "GP_Buttons_Fun:" + btn);
}

// Builds the panels hidden and hands each to gm, which is how the level flow reaches them later.
// The object names repeat from panel to panel ("Title", "HomeButton", "RestartButton"), so a
// lookup by name has to start from the right panel.
void endPanels(Game_Manager& gm, Transform* canvas) {
  GameObject& complete = W::panel("Complete_Panel", canvas, false);
  Transform* c = &complete.transform();
  W::label("Title", c, "LEVEL COMPLETE", {0, 300}, {800, 80});
  gm.points_text = W::label("points_text", c, "0", {0, 160});
  gm.Total_Points_text = W::label("Total_Points_text", c, "0", {0, 80});
  panelButton(gm, "HomeButton", c, "Home", {-320, -200});
  panelButton(gm, "RestartButton", c, "Restart", {0, -200});
  // Next is the one button stored on its own, so the flow can treat it apart from its panel; Home
  // and Restart act only through their listeners.
  gm.NextButton = panelButton(gm, "NextButton", c, "Next", {320, -200}).gameObject();
  gm.Complete_Panel = complete;

  GameObject& failed = W::panel("Failed_Panel", canvas, false);
  W::label("Title", &failed.transform(), "LEVEL FAILED", {0, 300}, {800, 80});
  panelButton(gm, "HomeButton", &failed.transform(), "Home", {-180, -200});
  panelButton(gm, "RestartButton", &failed.transform(), "Restart", {180, -200});
  gm.Failed_Panel = failed;

  GameObject& paused = W::panel("Pause_Panel", canvas, false);
  W::label("Title", &paused.transform(), "PAUSED", {0, 300}, {800, 80});
  panelButton(gm, "HomeButton", &paused.transform(), "Home", {-320, -200});
  panelButton(gm, "RestartButton", &paused.transform(), "Restart", {0, -200});
  panelButton(gm, "ResumeButton", &paused.transform(), "Resume", {320, -200});
  gm.Pause_Panel = paused;

  // The two notices are small strips without buttons, not full panels, so nothing on them takes a
  // press.
  GameObject& before = W::rect("BeforeComplete_Panel", canvas, {0, 250}, {900, 120}, false);
  W::label("Label", &before.transform(), "Delivered! Parking the truck...", {0, 0}, {880, 100});
  gm.BeforeComplete_Panel = before;
  GameObject& notice = W::rect("CheckPoint_Panel", canvas, {0, 350}, {700, 100}, false);
  W::label("Label", &notice.transform(), "Checkpoint reached", {0, 0}, {680, 90});
  gm.CheckPoint_Panel = notice;
}

using Field = engine::Ref<GameObject> Game_Manager::*;

// A rewarded extra: its ad form (shown) asks for the ad, its working form
// (hidden until the reward) does the job.
struct Extra {
  // Names both objects: "Horn1btn" gives a working button of that name and an ad form called
  // "Horn1btnAD" with the caption "Horn1btn (ad)".
  const char* name;
  Handler ask;
  // Written out by hand beside ask; the compiler does not check that the two agree, so change them
  // together.
  const char* askBinding;
  // Both forms are pointers to members, which lets the one function extra() fill a different pair
  // of Game_Manager fields for each extra.
  Field adForm;
  Field workingForm;
};

// Makes both forms of an extra at the same position and stores each through its member pointer.
// This function never swaps them; that is left to whoever holds the gm fields.
void extra(Game_Manager& gm, Transform* parent, const Extra& e, glm::vec2 at,
           std::function<void()> use, const std::string& useBinding) {
  const std::string name = e.name;
  gm.*e.adForm =
      flowButton(gm, name + "AD", parent, name + " (ad)", at, e.ask, e.askBinding).gameObject();
  GameObject& working = W::button(name, parent, name, at, std::move(use), useBinding).gameObject();
  // The two forms cover the same spot, so the working one must start inactive or it would lie over
  // the ad form.
  working.setActive(false);
  gm.*e.workingForm = working;
}

// Rocks the button between -6 and 6 degrees about z, there in 0.4 s and back by 0.8 s. The last
// key equals the first, so the loop restarts without a jump.
engine::AnimationClip engineStartPulse() {
  engine::AnimationClip clip;
  clip.name = "engnestrttt";
  clip.loop = true;
  clip.key("", engine::TrackProperty::LocalEulerAngles, 0.0f, {0, 0, -6})
      .key("", engine::TrackProperty::LocalEulerAngles, 0.4f, {0, 0, 6})
      .key("", engine::TrackProperty::LocalEulerAngles, 0.8f, {0, 0, -6});
  return clip;
}

// Fills the driving view while its root is active and hides the root at the end. The listeners
// hold references to components on this root or its children, so those components must not be
// removed while the buttons remain.
void drivingControls(Game_Manager& gm, Transform* canvas, const GameAssets& assets) {
  GameObject& drive = W::rect("Drive_convas", canvas, {0, 0}, {1920, 1080});
  Transform* d = &drive.transform();
  auto& controls = drive.addComponent<vehicle::ControlCanvas>();
  controls.keyboardHints =
      W::label("KeyboardHints", d, "W/S drive, A/D steer, space brake", {0, -480}, {900, 60})
          .gameObject();
  // Touch buttons, gyro and wheel are alternatives placed on the same spot; with more than one
  // active they would overlap. ControlCanvas gets a reference to each.
  controls.touchButtons = W::rect("TouchButtons", d, {-700, -380}, {400, 200});
  controls.gyro = W::rect("Gyro", d, {-700, -380}, {400, 200});
  controls.steeringWheel = W::rect("SteeringWheel", d, {-700, -380}, {300, 300});
  engine::Button& start = W::button(
      "EngineStartBtn", d, "Start", {560, -160}, [&controls] { controls.StartEngine(); },
      "ControlCanvas:StartEngine");
  auto& pulse = start.gameObject().addComponent<engine::Animator>();
  pulse.addState("engnestrttt", engineStartPulse());
  // The same start button goes to both the control canvas and gm, so either can reach it;
  // replacing the button means updating both.
  controls.engineStart = start.gameObject();
  gm.EngineStartBtn = start.gameObject();

  GameObject& brake = W::rect("BrakeButton", d, {500, -400}, {200, 200});
  brake.addComponent<engine::Image>().setSprite("brake");
  auto& pedal = brake.addComponent<game::Brake>();
  auto& trigger = brake.addComponent<engine::EventTrigger>();
  // The brake listens for press and release separately, since braking lasts as long as the pedal
  // is held; a plain click would give one event and no release.
  trigger.entry(engine::PointerEventKind::PointerDown)
      .addListener([&pedal](const engine::PointerEventData&) { pedal.brake_down(); },
                   "Brake:brake_down");
  trigger.entry(engine::PointerEventKind::PointerUp)
      .addListener([&pedal](const engine::PointerEventData&) { pedal.brake_up(); },
                   "Brake:brake_up");

  flowButton(gm, "ForwardButton", d, "D", {850, -300}, &Game_Manager::DriveForward, "DriveForward");
  flowButton(gm, "ReverseButton", d, "R", {850, -420}, &Game_Manager::DriveReverse, "DriveReverse");
  flowButton(gm, "CruiseOnButton", d, "Cruise", {850, 0}, &Game_Manager::CruisControl,
             "CruisControl");
  flowButton(gm, "CruiseOffButton", d, "Normal", {850, -120}, &Game_Manager::CruisControlOff,
             "CruisControlOff");
  flowButton(gm, "PauseButton", d, "II", {880, 480}, &Game_Manager::Paused_Fun, "Paused_Fun");

  // The horns play on their own source; the other extras are flow handlers.
  GameObject& hornObject = GameObject::create("HornSource", d);
  auto& horn = hornObject.addComponent<engine::AudioSource>();
  horn.setPlayOnAwake(false);
  // Returns a separate callback for each horn, with the index copied in. The index is checked at
  // the press, not here: with one horn in the content, button 1 finds 1 < 1 false and stays silent
  // instead of reading past the list.
  auto hornCall = [&horn, &assets](std::size_t i) {
    return [&horn, &assets, i] {
      if (i < assets.audio.horns.size()) horn.playOneShot(assets.audio.horns[i]);
    };
  };
  using G = Game_Manager;
  // The extras form a column at x -850, 120 units apart: y 200, 80, -40 and -160.
  extra(gm, d,
        {"Horn1btn", &G::RewardAdShowLHORN1, "RewardAdShowLHORN1", &G::Horn1btnAD, &G::Horn1btn},
        {-850, 200}, hornCall(0), "Horn:0");
  extra(gm, d,
        {"Horn2btn", &G::RewardAdShowLHORN2, "RewardAdShowLHORN2", &G::Horn2btnAD, &G::Horn2btn},
        {-850, 80}, hornCall(1), "Horn:1");
  extra(
      gm, d,
      {"Controlbtn", &G::RewardAdShowCONTROL, "RewardAdShowCONTROL", &G::ControlbtnAD,
       &G::Controlbtn},
      {-850, -40}, [&gm] { gm.Control_Change_GP(); }, "Control_Change_GP");
  extra(
      gm, d,
      {"MusicChngebtn", &G::RewardAdShowMUSIC, "RewardAdShowMUSIC", &G::MusicChngebtnAD,
       &G::MusicChngebtn},
      {-850, -160}, [&gm] { gm.PlayDifferentMusicsButton(); }, "PlayDifferentMusicsButton");
  // Hidden until the cut scene hands over, so no frame shows the controls.
  drive.setActive(false);
  gm.Drive_convas = drive;
}

void instructions(Transform* canvas, const GameAssets& assets) {
  engine::Text& text = W::label("Instructions", canvas, "", {0, 420}, {1200, 90});
  auto& source = text.gameObject().addComponent<engine::AudioSource>();
  source.setPlayOnAwake(false);
  // Looped so that a short typing clip can last for a text of any length; with play on awake off,
  // it waits until it is started.
  source.setLoop(true);
  auto& typer = text.gameObject().addComponent<game::AutoTypeText>();
  typer.letterSpeed = assets.content.gameplay.instructionLetterSeconds;
  typer.IsSoundPlay = true;
  typer.Typing_Sound = assets.audio.typing;
  typer.typing = source;
  // One entry for each level in content order, the same order in which the level roots are made,
  // so entry i belongs to level i. Skipping a level with no text would shift all later entries.
  for (const LevelContent& level : assets.content.gameplay.levels) {
    typer.Instructions.push_back(level.instruction);
  }
}

}  // namespace

// Children are created in drawing order, later ones on top, so moving a call here changes what
// covers what. Most widgets go straight into gm; the returned LevelUi carries the time text that
// the level timers need, so this runs before the level roots are built.
LevelUi buildLevelUi(Game_Manager& gm, const GameAssets& assets) {
  GameObject& canvasObject = GameObject::create("GP_Canvas");
  canvasObject.addComponent<engine::Canvas>();
  Transform* canvas = &canvasObject.transform();

  W::bannerSpaces(canvas);
  drivingControls(gm, canvas, assets);
  gm.MiniMap = W::image("MiniMap", canvas, "minimap", {700, 260}, {320, 320}).gameObject();
  LevelUi ui;
  // A single text shared by the timers of all levels; it starts blank until a timer writes to it.
  ui.timeText = W::label("TimeText", canvas, "", {0, 480}, {300, 70});
  ui.arrow = W::image("AwrwAfterJoinLvl4", canvas, "arrow", {0, 380}, {120, 80}).gameObject();
  // The instruction line belongs to the driving view: made before the fade
  // and the end, failed and pause cards, it is drawn beneath them.
  instructions(canvas, assets);
  // Sized 1920 by 1080 like the driving view and made after it, so it covers the controls, while
  // the end panels made later stay visible above it.
  GameObject& fade = W::image("FadeImg", canvas, "fade", {0, 0}, {1920, 1080}).gameObject();
  fade.addComponent<game::ManageFadeImg>().TimeToDisable = assets.content.gameplay.fadeSeconds;
  fade.setActive(false);
  gm.FadeImg = fade;
  endPanels(gm, canvas);
  return ui;
}

}  // namespace scenes
