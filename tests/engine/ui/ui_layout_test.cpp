/*
 * Checks line wrapping, text measuring and anchored rectangles against sizes worked out by hand.
 * Text is broken into lines at a given width, and its height is the line count times the line
 * height of the metrics in force. Rectangles are resolved from the canvas downwards, each child
 * against its parent's rectangle.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"

using engine::GameObject;

namespace {

// Fixed metrics at font size 10: glyphs 5 wide, lines 12 apart.
class UiText : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::Text& label = GameObject::create("Instructions").addComponent<engine::Text>();
  void SetUp() override { label.setFontSize(10); }
};

TEST_F(UiText, PreferredHeightGrowsAsWrappedTextNeedsMoreLines) {
  label.setText("drive to the trailer");  // 20 glyphs, 100 wide unwrapped
  EXPECT_FLOAT_EQ(label.preferredHeight(200.0f), 12.0f);
  // 50 wide holds ten glyphs. "drive to the" needs twelve and "the trailer" eleven, so both break,
  // giving three lines of 12.
  EXPECT_FLOAT_EQ(label.preferredHeight(50.0f), 36.0f);
  EXPECT_EQ(label.layoutLines(50.0f), (std::vector<std::string>{"drive to", "the", "trailer"}));
  label.setText(label.text() + " and park it");
  EXPECT_FLOAT_EQ(label.preferredHeight(50.0f), 60.0f);  // + "and park" / "it"
}

TEST_F(UiText, LongWordBreaksBetweenCharactersAndLineBreaksAlwaysCount) {
  label.setText("abcdefghij\n\nx");
  // 20 wide holds four glyphs, so the ten-letter word splits 4 + 4 + 2, and the doubled line break
  // leaves an empty line.
  EXPECT_EQ(label.layoutLines(20.0f), (std::vector<std::string>{"abcd", "efgh", "ij", "", "x"}));
  label.setWordWrap(false);
  EXPECT_EQ(label.layoutLines(20.0f).size(), 3u);
  // The widest line counts: ten glyphs of 5.
  EXPECT_FLOAT_EQ(label.preferredWidth(), 50.0f);
  label.setText("");
  EXPECT_FLOAT_EQ(label.preferredHeight(20.0f), 0.0f);
}

TEST_F(UiText, TruncatedOverflowShowsOnlyLinesThatFit) {
  label.setText("one two three four");
  // Five glyphs fit per line, so each word gets its own; of the four lines, 48 high, only two fit
  // whole into 30.
  EXPECT_EQ(label.visibleLines(25.0f, 30.0f).size(), 2u);
  label.setVerticalOverflow(engine::VerticalOverflow::Overflow);
  EXPECT_EQ(label.visibleLines(25.0f, 30.0f).size(), 4u);
}

TEST_F(UiText, InstalledMetricsReplaceTheFixedOnes) {
  struct Wide : engine::TextMetrics {
    float advance(char32_t, int size) const override { return static_cast<float>(size); }
    float lineHeight(int size) const override { return 2.0f * static_cast<float>(size); }
  };
  label.setText("abcd");
  EXPECT_FLOAT_EQ(label.preferredHeight(30.0f), 12.0f);
  engine::TextMetrics::install(rt, std::make_shared<Wide>());
  EXPECT_FLOAT_EQ(label.preferredHeight(30.0f), 40.0f);  // "abc" / "d"
  // Installing null brings the fixed metrics back, and the label measures with them although its
  // text was never set again.
  engine::TextMetrics::install(rt, nullptr);
  EXPECT_FLOAT_EQ(label.preferredHeight(30.0f), 12.0f);
}

TEST(UiRectTransform, AnchorsPlaceAndStretchInsideTheCanvas) {
  engine::Runtime rt;
  GameObject& root = GameObject::create("Canvas");
  auto& canvas = root.addComponent<engine::Canvas>();
  canvas.setReferenceSize({1000.0f, 500.0f});
  root.addComponent<engine::RectTransform>();
  GameObject& panel = GameObject::create("Panel", &root.transform());
  auto& panelRect = panel.addComponent<engine::RectTransform>();
  panelRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});  // stretch, 20 in from each edge
  panelRect.setSizeDelta({-40.0f, -40.0f});
  GameObject& button = GameObject::create("Button", &panel.transform());
  auto& buttonRect = button.addComponent<engine::RectTransform>();
  buttonRect.setAnchors({1.0f, 1.0f}, {1.0f, 1.0f});  // top-right corner
  buttonRect.setPivot({1.0f, 1.0f});
  buttonRect.setSizeDelta({100.0f, 50.0f});
  buttonRect.setAnchoredPosition({-10.0f, -10.0f});

  EXPECT_EQ(buttonRect.canvas(), &canvas);
  EXPECT_EQ(panelRect.size(), glm::vec2(960.0f, 460.0f));
  const engine::Rect r = buttonRect.canvasRect();
  // The panel's top-right corner is at (980, 480). The offset of -10 puts the button's pivot at
  // (970, 470), and taking off its size gives (870, 420).
  EXPECT_FLOAT_EQ(r.x, 870.0f);
  EXPECT_FLOAT_EQ(r.y, 420.0f);
  EXPECT_EQ(r.size(), glm::vec2(100.0f, 50.0f));
  // rect() is measured from the pivot, here the top-right corner, so the minimum is negative.
  EXPECT_EQ(buttonRect.rect().min(), glm::vec2(-100.0f, -50.0f));

  // The size asked for is the final one, even though the anchors stretch the panel.
  panelRect.setSize({500.0f, 200.0f});
  EXPECT_EQ(panelRect.size(), glm::vec2(500.0f, 200.0f));
}

TEST(UiTextRect, PreferredHeightDefaultsToTheRectWidth) {
  engine::Runtime rt;
  GameObject& object = GameObject::create("Label");
  auto& rect = object.addComponent<engine::RectTransform>();
  rect.setSizeDelta({30.0f, 10.0f});
  auto& label = object.addComponent<engine::Text>();
  label.setFontSize(10);
  label.setText("abcdefgh");  // 40 wide: two lines at 30
  EXPECT_FLOAT_EQ(label.preferredHeight(), 24.0f);
}

}  // namespace
