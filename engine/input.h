#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

enum class GuiEventType { Press, Drag, Release };

// One pointer event of the GUI pass.
struct GuiEvent {
  GuiEventType type = GuiEventType::Press;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  int button = 0;
};

// Input for one frame. Front ends and scripts write the next frame's state
// between frames; beginFrame() latches it and works out presses and releases.
class InputState {
 public:
  void setAxis(const std::string& name, float value) { axes_[name] = value; }
  void setKey(const std::string& name, bool down);
  void setMousePosition(glm::vec2 position) { nextMouse_ = position; }
  void setMouseButton(int button, bool down);
  // The next frame's touches exactly as given (phases and movement too).
  void setTouches(std::vector<Touch> touches);
  // A finger down at, or moved to, this position; it stays down until
  // released. Phase and movement since last frame are worked out per frame.
  void setTouch(int fingerId, glm::vec2 position);
  // The finger lifts: it reports phase Ended for one frame, then is gone.
  void releaseTouch(int fingerId);
  void queueGui(const GuiEvent& event) { nextGui_.push_back(event); }
  // Whether beginFrame() turns the mouse and the first touch into GUI press,
  // drag and release events (on unless a front end makes its own).
  void setPointerGui(bool on) { pointerGui_ = on; }

  void beginFrame();

  // What the next frame will read, as front ends and scripts have set it
  // (a record of a run's input compares these between frames).
  const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
  const std::set<std::string>& nextKeys() const { return nextHeld_; }
  glm::vec2 nextMousePosition() const { return nextMouse_; }

  float axis(std::string_view name) const;
  bool key(std::string_view name) const { return !held_.empty() && held_.count(std::string(name)) > 0; }
  bool keyDown(std::string_view name) const { return !pressed_.empty() && pressed_.count(std::string(name)) > 0; }
  bool keyUp(std::string_view name) const { return !released_.empty() && released_.count(std::string(name)) > 0; }
  glm::vec2 mousePosition() const { return mouse_; }
  glm::vec2 mouseDelta() const { return mouseDelta_; }
  bool mouseButton(int button) const { return holds(held_, heldButtons_, button); }
  bool mouseButtonDown(int button) const { return holds(pressed_, pressedButtons_, button); }
  bool mouseButtonUp(int button) const { return holds(released_, releasedButtons_, button); }
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const std::vector<GuiEvent>& guiEvents() const { return gui_; }

 private:
  static std::string buttonName(int button) { return "mouse " + std::to_string(button); }
  // Whether `keys` holds a mouse button's key: the usual buttons are kept
  // as bits of `buttons` as well (their names made once), so a question
  // about them looks up no name.
  static bool holds(const std::set<std::string>& keys, unsigned buttons, int button) {
    if (button >= 0 && button < kMouseButtons) return (buttons >> button) & 1u;
    return holdsNamed(keys, button);
  }
  static bool holdsNamed(const std::set<std::string>& keys, int button);
  static const std::string* buttonNames();
  void trackFingers();
  void pointerEvents();
  static constexpr int kMouseButtons = 3;

  std::map<std::string, float, std::less<>> axes_;
  std::set<std::string> nextHeld_, held_, pressed_, released_;
  unsigned nextButtons_ = 0, heldButtons_ = 0, pressedButtons_ = 0, releasedButtons_ = 0;
  bool keysMoved_ = false;  // nextHeld_ changed since the last frame began
  glm::vec2 nextMouse_{0.0f}, mouse_{0.0f}, mouseDelta_{0.0f};
  std::vector<Touch> nextTouches_, touches_;
  std::vector<GuiEvent> nextGui_, gui_;
  std::map<int, glm::vec2> fingers_;  // held through setTouch()
  bool fingerMode_ = false;
  bool pointerGui_ = true;
};

// Static facade over the current runtime's input. "Mouse X" and "Mouse Y"
// read the pointer's movement this frame unless a front end sets them.
class Input {
 public:
  static float getAxis(std::string_view name);
  static bool getKey(std::string_view name);
  static bool getKeyDown(std::string_view name);
  static bool getKeyUp(std::string_view name);
  static bool getMouseButton(int button);
  static bool getMouseButtonDown(int button);
  static bool getMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  static int touchCount();
  static const std::vector<Touch>& touches();
};

}  // namespace engine
