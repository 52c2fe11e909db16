/*
 * Feeds mouse and touch state into the runtime and checks the touch phases and GUI events that
 * come out. State is set between steps, and each step turns the difference from the previous one
 * into events for onGui. A recorder component keeps those events for the whole test, so the
 * assertions see the full sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/runtime.h"

using engine::GameObject;
using engine::GuiEvent;
using engine::GuiEventType;

namespace {

class GuiRecorder : public engine::Behaviour {
 public:
  void onGui(const GuiEvent& e) override { events.push_back(e); }
  std::vector<GuiEvent> events;
};

class InputGui : public ::testing::Test {
 protected:
  engine::Runtime rt;
  // Members are initialised in declaration order, so rt must stay above this line for the object
  // to be created in a live runtime.
  GuiRecorder& recorder = GameObject::create("OrbitCamera").addComponent<GuiRecorder>();

  std::vector<GuiEventType> types() const {
    std::vector<GuiEventType> out;
    for (const GuiEvent& e : recorder.events) out.push_back(e.type);
    return out;
  }
};

TEST_F(InputGui, MousePressDragReleaseReachOnGui) {
  auto& in = rt.input();
  // Placed one step ahead of the press, so the jump to the starting point is not part of the drag.
  in.setMousePosition({100.0f, 100.0f});
  rt.step();
  in.setMouseButton(0, true);
  rt.step();  // press
  in.setMousePosition({130.0f, 90.0f});
  rt.step();  // drag
  rt.step();  // held still: nothing
  in.setMouseButton(0, false);
  rt.step();  // release
  ASSERT_EQ(types(), (std::vector<GuiEventType>{GuiEventType::Press, GuiEventType::Drag,
                                                GuiEventType::Release}));
  EXPECT_EQ(recorder.events[0].position, glm::vec2(100.0f, 100.0f));
  // (130 - 100, 90 - 100) gives (30, -10).
  EXPECT_EQ(recorder.events[1].delta, glm::vec2(30.0f, -10.0f));
  EXPECT_EQ(recorder.events[2].position, glm::vec2(130.0f, 90.0f));
  EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 0.0f);  // no movement on the last frame
}

TEST_F(InputGui, FirstTouchStandsInForTheMouse) {
  auto& in = rt.input();
  // 3 identifies the finger and is not an index; the touch is still found at index 0 as the only
  // one.
  in.setTouch(3, {10.0f, 10.0f});
  rt.step();
  EXPECT_EQ(in.touches().at(0).phase, engine::TouchPhase::Began);
  in.setTouch(3, {14.0f, 7.0f});
  rt.step();
  EXPECT_EQ(in.touches().at(0).phase, engine::TouchPhase::Moved);
  EXPECT_EQ(in.touches().at(0).deltaPosition, glm::vec2(4.0f, -3.0f));
  rt.step();
  EXPECT_EQ(in.touches().at(0).phase, engine::TouchPhase::Stationary);
  in.releaseTouch(3);
  rt.step();
  // A lifted touch stays listed for one step as Ended and is gone after the next.
  EXPECT_EQ(in.touches().at(0).phase, engine::TouchPhase::Ended);
  rt.step();
  EXPECT_EQ(engine::Input::touchCount(), 0);
  EXPECT_EQ(types(), (std::vector<GuiEventType>{GuiEventType::Press, GuiEventType::Drag,
                                                GuiEventType::Release}));
}

TEST_F(InputGui, SecondFingerJoinsAndLeavesOnItsOwn) {
  auto& in = rt.input();
  in.setTouch(0, {0.0f, 0.0f});
  rt.step();
  in.setTouch(1, {50.0f, 50.0f});
  rt.step();
  ASSERT_EQ(engine::Input::touchCount(), 2);
  EXPECT_EQ(in.touches()[0].phase, engine::TouchPhase::Stationary);
  EXPECT_EQ(in.touches()[1].phase, engine::TouchPhase::Began);
  in.releaseTouch(1);
  rt.stepFrames(2);
  EXPECT_EQ(engine::Input::touchCount(), 1);
}

TEST_F(InputGui, QueuedEventsStillPassAndPointerEventsCanBeSwitchedOff) {
  auto& in = rt.input();
  in.setPointerGui(false);
  in.setMouseButton(0, true);
  in.queueGui({GuiEventType::Press, {5.0f, 5.0f}, {0.0f, 0.0f}, 0});
  rt.step();
  // The held button adds no event of its own, so the single entry is the queued one, recognisable
  // by its position.
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0].position, glm::vec2(5.0f, 5.0f));
}

}  // namespace
