// The checks components make on designer-set data: index checks name the
// component and the field, a missing object is reported once and skipped.
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "game/common/Guard.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using game::Guard;

// InRange reports a bad index while Within only answers. Five indices go through both, and the
// three outside leave three lines, not six.
TEST(GuardTest, InRangeAcceptsEveryEntryAndNamesComponentAndFieldOutside) {
  engine::Runtime rt;
  tumblo::test::LogCapture log(rt);
  const std::vector<int> levels{10, 20, 30};
  struct Case {
    int index;
    bool inside;
  };
  // With three entries, 0 and 2 are the ends of the valid range and 3 is the first index past it.
  // The negative index must also be printed as -1 and not as a large unsigned number.
  for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{-1, false},
                       Case{1 << 30, false}}) {
    EXPECT_EQ(Guard::InRange(levels, c.index, "Game_Manager", "Levels"), c.inside) << c.index;
    EXPECT_EQ(Guard::Within(c.index, levels.size()), c.inside) << c.index;
  }
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.count(LogLevel::Error), 3);
  EXPECT_EQ(log.lines[0].text, "Game_Manager: index 3 is outside Levels (3 entries)");
  EXPECT_EQ(log.lines[1].text, "Game_Manager: index -1 is outside Levels (3 entries)");
  // An empty list has no valid index, so even 0 is reported, with a count of 0 entries.
  EXPECT_FALSE(Guard::InRange(std::vector<int>{}, 0, "Checkpoint_Manager", "CheckPoint_Parent"));
  EXPECT_EQ(log.lines.back().text,
            "Checkpoint_Manager: index 0 is outside CheckPoint_Parent (0 entries)");
}

TEST(GuardTest, SetActiveShowsAndHidesWhatIsThere) {
  engine::Runtime rt;
  tumblo::test::LogCapture log(rt);
  GameObject& panel = GameObject::create("Panel");
  // The object may be given as a pointer, a Ref or a Transform: the same panel is hidden through
  // one and shown again through another.
  Guard::SetActive(&panel, false, "menu", "Panel");
  EXPECT_FALSE(panel.activeSelf());
  Guard::SetActive(engine::Ref<GameObject>(panel), true, "menu", "Panel");
  EXPECT_TRUE(panel.activeSelf());
  GameObject& child = GameObject::create("Child", &panel.transform());
  // The child is reached through its parent's transform and index 0. The call after it shows the
  // child again through its own transform, without any names.
  Guard::SetChildActive(&panel.transform(), 0, false, "menu", "Panel child");
  EXPECT_FALSE(child.activeSelf());
  Guard::SetActive(&child.transform(), true);
  EXPECT_TRUE(child.activeSelf());
  EXPECT_TRUE(log.lines.empty());
}

TEST(GuardTest, AMissingNamedObjectIsReportedOnceAnOptionalOneNever) {
  engine::Runtime rt;
  tumblo::test::LogCapture log(rt);
  for (int i = 0; i < 5; ++i) {
    // Shows for even i and hides for odd i. The cast picks the GameObject overload, which a bare
    // nullptr could not do.
    Guard::SetActive(static_cast<GameObject*>(nullptr), i % 2 == 0, "menu", "Loading_Panel");
  }
  // Showing and hiding share one report: the five calls leave just the line of the first, i = 0,
  // which is why it reads "to show".
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines[0].text, "menu: no Loading_Panel to show");
  // Another field of the same component, or the same field elsewhere, is news.
  Guard::SetActive(engine::Ref<GameObject>(), false, "menu", "MenuPanel");
  // The field name was reported before, but for another component. The two names count together,
  // so this gives a line of its own.
  Guard::SetActive(static_cast<engine::Transform*>(nullptr), false, "ProfileManager",
                   "Loading_Panel");
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[1].text, "menu: no MenuPanel to hide");
  EXPECT_EQ(log.lines[2].text, "ProfileManager: no Loading_Panel to hide");
  // Dressing a level may leave out is skipped without a word.
  Guard::SetActive(static_cast<GameObject*>(nullptr), true);
  // A component name without a field name does not lead to a report either, so the total stays at
  // 3.
  Guard::SetActive(engine::Ref<GameObject>(), true, "Game_Manager");
  EXPECT_EQ(log.lines.size(), 3u);
}

TEST(GuardTest, ANewRuntimeReportsAMissingObjectAgain) {
  {
    // What has been reported is remembered only as long as the runtime lasts. The inner braces end
    // the first one, so the same pair of names gives a line again in the second.
    engine::Runtime rt;
    tumblo::test::LogCapture log(rt);
    Guard::SetActive(static_cast<GameObject*>(nullptr), true, "menu", "Environmnt");
    EXPECT_EQ(log.lines.size(), 1u);
  }
  engine::Runtime rt;
  tumblo::test::LogCapture log(rt);
  Guard::SetActive(static_cast<GameObject*>(nullptr), true, "menu", "Environmnt");
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
