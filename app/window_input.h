#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Button;
class GameObject;
class InputState;
class Runtime;
}  // namespace engine

namespace app {

// What a player does through the window, as the game receives it, one
// input of a record each. The window applies its inputs through apply()
// and a replay applies the recorded ones through the same call, so both
// reach the game the same way. Widgets are named by their path (see
// pathOf()); the path comes last, after any numbers, so names may hold
// spaces.
//   key 1 left                    a key down (0: up), as the engine names it
//   axis -0.5 Steer               an input axis's value
//   pointer 412 300               the pointer, in the engine's pixels
//   click PATH                    a button's click
//   toggle PATH                   a toggle's tap
//   edit TEXT<tab>PATH            the player typed: the field's text now
//   edit-end PATH                 the player left the field
//   drag 0.25 PATH                a slider dragged to a value
//   pointer-down|up|click X Y PATH  a press, release or tap on a held control
//   ad-close, consent 1|0, share-close   the platform's dialogs answered
//   window-focus 1|0, window-shown 1|0, quit, save-alert
//   screen W H DENSITY            the screen the ads are laid out on
class WindowInput {
 public:
  using TraceLine = std::function<void(const std::string& kind, const std::string& details)>;

  static bool handles(const std::string& verb);
  static const std::set<std::string>& verbs();
  // Applies one input; false with the reason when it cannot (its widget is
  // gone, a number does not read). `trace` gets the lines the input makes
  // ("click NAME", "alert ...").
  static bool apply(engine::Runtime& runtime, const std::string& verb, const std::string& rest,
                    const TraceLine& trace, std::string* why);

  // "Game_Play/GP_Canvas/Pause_Panel/ResumeButton": the scene and the names
  // down to the object, a name repeated among siblings numbered ("Item#2",
  // the third of that name), so the path names one object.
  static std::string pathOf(const engine::GameObject& object);
  static engine::GameObject* findPath(engine::Runtime& runtime, const std::string& path);
  // A button's name in the trace: its binding, else its path in its scene.
  static std::string buttonName(const engine::Button& button);
};

// The dialogs of the platform wait for the player: the share sheet stays
// until closed and the consent form until answered.
void letThePlayerAnswerDialogs(engine::Runtime& runtime);

// The keys, axes and pointer the next frame will read, compared with the
// last frame's: each change one input of the record.
class InputChanges {
 public:
  using Write = std::function<void(const std::string& verb, const std::string& rest)>;
  void write(const engine::InputState& input, const Write& out);
  // A new runtime starts with no input.
  void reset() { *this = InputChanges(); }

 private:
  std::map<std::string, float, std::less<>> axes_;
  std::set<std::string> keys_;
  glm::vec2 mouse_{0.0f};
};

// The shortest text of a float that reads back as the same float.
std::string floatText(float value);

}  // namespace app
