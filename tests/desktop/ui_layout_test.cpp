// The UI on the real scenes at three phone shapes, judged from the
// rectangles the layout computes (no pixels): controls apart and inside the
// safe area, banners clear of controls and key texts, a way back on every
// panel a player may leave, captions that fit, text that reads.
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <set>
#include <sstream>

#include "app/desktop/driving_hud.h"
#include "app/desktop/font_metrics.h"
#include "app/desktop/ui_art.h"
#include "app/desktop/ui_colour.h"
#include "app/desktop/ui_layout.h"
#include "app/desktop/ui_skin.h"
#include "app/desktop/ui_style.h"
#include "app/runner.h"
#include "app/script.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "platform/adsdk/sdk.h"
#include "support/temp_dir.h"

namespace {

using desktop::LaidOut;
using desktop::Styled;

// A screen size in pixels, with a name that serves in failure messages and, after clean-up, in the
// test names.
struct Shape {
  const char* name;
  int width, height;
};
// The first three are held sideways, all 720 high, and differ only in width: 1560 / 720 is 19.5 /
// 9. The last is the upright screen, for which the layout has rules of its own.
constexpr Shape kShapes[] = {{"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"4:3", 960, 720}, {"9:16", 720, 1280}};

// The game's font for the layout's measurements, as the window uses it.
ImFont* testFont() {
  // Built once on first use and kept for the whole process, so the font pointer stays valid for
  // every runtime that measures with it.
  static ImFontAtlas* atlas = [] {
    auto* a = new ImFontAtlas();
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"}) {
      // The loop ends only when a file both exists and loads; otherwise the next is tried.
      if (std::filesystem::exists(f) && a->AddFontFromFileTTF(f, 32.0f)) break;
    }
    // With neither file on the machine ImGui's built-in font stands in, so the first font exists
    // in any case. Text widths then differ from those of the usual font.
    if (a->Fonts.empty()) a->AddFontDefault();
    a->Build();
    return a;
  }();
  return atlas->Fonts[0];
}

// A front end of no window: the game's font metrics and a phone's screen.
class ShapeFrontEnd final : public app::FrontEnd {
 public:
  explicit ShapeFrontEnd(Shape s) : shape_(s) {}
  void attach(engine::Runtime& rt) override {
    engine::TextMetrics::install(rt, std::make_shared<desktop::FontMetrics>(testFont()));
    // Called at once, so the SDK knows the screen size before the first frame and not just from
    // it.
    beforeFrame(rt);
  }
  void beforeFrame(engine::Runtime& rt) override {
    // Tells the SDK the size and density of the pretended phone; the banners the SDK reports,
    // which judge() reads, belong to this screen.
    adsdk::Sdk::of(rt).setScreen(
        {shape_.width, shape_.height, desktop::UiLayout::densityOf(glm::vec2(shape_.width, shape_.height))});
  }
  void detach(engine::Runtime&) override {}

 private:
  Shape shape_;
};

// Rectangles are left, top, right, bottom. They overlap only if they share more than half a pixel
// both ways: right edge 100 against left edge 100 shares 0 and passes as apart, while against 99
// it shares 1 and counts if the heights meet too.
bool overlap(const glm::vec4& a, const glm::vec4& b) {
  return std::min(a.z, b.z) - std::max(a.x, b.x) > 0.5f && std::min(a.w, b.w) - std::max(a.y, b.y) > 0.5f;
}
// Allows half a pixel over on each side, so rounding in the layout does not count as leaving the
// area.
bool inside(const glm::vec4& inner, const glm::vec4& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.z <= outer.z + 0.5f && inner.w <= outer.w + 0.5f;
}
std::string str(const glm::vec4& r) {
  std::ostringstream o;
  o << "(" << r.x << "," << r.y << " - " << r.z << "," << r.w << ")";
  return o.str();
}

bool isControl(const engine::GameObject& o) {
  // A selectable that is present but not usable does not settle the matter: the object can still
  // count through an event trigger.
  if (const auto* s = o.getComponent<engine::Selectable>(); s && s->usable()) return true;
  const auto* t = o.getComponent<engine::EventTrigger>();
  return t && t->isActiveAndEnabled();
}

bool descendsFrom(const engine::GameObject& o, const engine::GameObject& panel) {
  // Starts at the parent, so an object does not count as its own descendant. Objects are compared
  // by address, since names may repeat in a scene.
  for (const engine::Transform* p = o.transform().parent(); p; p = p->parent()) {
    if (&p->gameObject() == &panel) return true;
  }
  return false;
}

// Panels a player may leave; each must show its way back.
const std::set<std::string> kLeavable = {"Vehicle_Selection_Panel", "Mode_Selection_Panel", "Levelselection_MD1",
                                         "Levelselection_MD2", "Settings_Panel", "Exit_Panel", "Pause_Panel",
                                         "Not_Enough_Cashh_Panel", "CompanyLogoPanel"};
// Texts a banner must never cover.
const std::set<std::string> kKeyTexts = {"TimeText", "Title", "points_text", "Total_Points_text",
                                         "Total_Points_Text", "Cars_Points_Text", "OWNED_Text"};

// Each test runs once per shape. It alternates play(), which drives the real game to a screen by
// script, with judge(), which lays that screen out afresh and checks every rule on it.
class UiLayoutTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    options_.headless = true;
    options_.quiet = true;
    options_.script = "(inline)";  // scripts name objects of scenes not loaded yet
    options_.dataDir = dir_.path().string();
    runner_ = std::make_unique<app::Runner>(options_);
    // Set before the launch, so the game starts with this shape's screen and the window's font
    // metrics.
    runner_->setFrontEnd(&frontEnd_);
    int code = 0;
    ASSERT_TRUE(runner_->launch(code));
    std::vector<std::string> errors;
    ASSERT_TRUE(runner_->assets().content.ui) << "the content has no ui section";
    ASSERT_TRUE(skin_.read(*runner_->assets().content.ui, &errors)) << errors.front();
    // At least one picture has to load, otherwise the check for missing pictures in judge() would
    // have nothing to look in.
    ASSERT_GT(art_.load(desktop::defaultArtFolder(), &errors), 0);
    // The message is built only when the check fails, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
  }
  void TearDown() override {
    // Also reached when SetUp stopped early, hence the test for a runner.
    if (runner_) runner_->shutdown();
  }

  void play(const std::string& text) {
    app::Script script;
    std::string error;
    // A fatal check in a helper leaves only the helper: after a failed script the calling test
    // still goes on to its next judge().
    ASSERT_TRUE(script.parse(text, &error)) << error;
    ASSERT_EQ(script.run(*runner_), 0) << text;
  }

  // Every rule on the screen as it is now.
  void judge(const std::string& screen, const char* shown) {
    SCOPED_TRACE(screen + " at " + GetParam().name);
    engine::Runtime& rt = runner_->runtime();
    const glm::vec2 size(GetParam().width, GetParam().height);
    std::vector<glm::vec4> banners;
    // Banners arrive as a corner and a size and are kept as edges for overlap() and inside(). One
    // at (540, 650) sized 480 by 70 becomes (540, 650, 1020, 720).
    for (const auto& b : adsdk::Sdk::of(rt).onScreen().banners) banners.push_back({b.x, b.y, b.x + b.width, b.y + b.height});
    std::vector<glm::vec4> bannerBoxes;
    // Turned back into corner and size, the form compute() takes.
    for (const auto& b : banners) bannerBoxes.push_back({b.x, b.y, b.z - b.x, b.w - b.y});
    desktop::UiLayout layout;
    layout.compute(rt, size, bannerBoxes, skin_);
    // Gives one style per element in the same order; the loops below rely on styled[i] belonging
    // to elements[i].
    const std::vector<Styled> styled = desktop::styleAll(layout, skin_, art_);
    const auto& elements = layout.elements();
    const engine::GameObject* expected = engine::GameObject::find(shown);
    // Proves that the script reached the screen it meant to; without this the rules could all pass
    // on the wrong panel.
    ASSERT_TRUE(expected && layout.find(*expected)) << shown << " is not on the screen";

    struct Control {
      std::string name;
      glm::vec4 rect;
    };
    std::vector<Control> controls;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const LaidOut& e = elements[i];
      // A backdrop hides what was drawn before it: those controls are out of sight.
      if (styled[i].kind == Styled::Kind::Backdrop && styled[i].fill.a >= 0.5f) controls.clear();
      // Asked after the clearing, so a backdrop that can itself be pressed stays in the list.
      if (isControl(*e.object)) controls.push_back({e.object->name(), e.screen});
    }
    // The driving controls are not elements of the layout and come from the HUD. Pads that are not
    // controls skip the safe-area and overlap checks, but a banner must not cover them either.
    for (const desktop::HudPad& p : desktop::DrivingHud::pads(rt, layout, skin_)) {
      if (p.control) controls.push_back({"hud:" + p.slot, p.rect});
      for (const auto& b : banners) EXPECT_FALSE(overlap(p.rect, b)) << "a banner covers the " << p.slot;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
      EXPECT_TRUE(inside(controls[i].rect, layout.safeArea()))
          << controls[i].name << " " << str(controls[i].rect) << " leaves the safe area " << str(layout.safeArea());
      for (const auto& b : banners) {
        EXPECT_FALSE(overlap(controls[i].rect, b)) << "a banner covers " << controls[i].name;
      }
      // Starting at i + 1 takes each pair once and never sets a control against itself: four
      // controls make six pairs.
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        EXPECT_FALSE(overlap(controls[i].rect, controls[j].rect))
            << controls[i].name << " " << str(controls[i].rect) << " overlaps " << controls[j].name << " "
            << str(controls[j].rect);
      }
    }
    // Held sideways the reference fits whole: nothing is drawn smaller than
    // the layout's scale (only an upright screen shrinks a panel too wide).
    for (const LaidOut& e : elements) {
      // An upright screen is left out, because there a panel may have a smaller scale than the
      // layout.
      if (!layout.upright()) { EXPECT_FLOAT_EQ(e.scale, layout.scale()) << e.object->name(); }
    }
    // A card over the screen (its dimmed backdrop) has no stray caption of
    // the view beneath drawn above it: a text after it is the card's own, or
    // part of a group drawn above it whole (the menu's profile bar).
    std::size_t card = elements.size();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const LaidOut& e = elements[i];
      if (styled[i].kind == Styled::Kind::Backdrop && styled[i].fill.a >= 0.5f) {
        // The latest backdrop counts, since it lies over the earlier ones. Until one is found,
        // card equals the element count and the texts are not judged.
        card = i;
        continue;
      }
      if (card == elements.size() || styled[i].lines.empty()) continue;
      bool covered = false;
      // Looks for an ancestor among the elements drawn from the card up to this text. With the
      // card at 5 and a group at 8, a text at 9 passes if it hangs below either; one whose parents
      // were all drawn before 5 fails.
      for (std::size_t k = card; k < i && !covered; ++k) covered = descendsFrom(*e.object, *elements[k].object);
      EXPECT_TRUE(covered) << "the text of " << e.object->name() << " is drawn over the card "
                           << elements[card].object->name();
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const LaidOut& e = elements[i];
      const Styled& s = styled[i];
      const std::string& name = e.object->name();
      // Besides the names listed above, whatever the style marks as a heading must stay clear of
      // banners.
      if (kKeyTexts.count(name) || s.heading) {
        for (const auto& b : banners) EXPECT_FALSE(overlap(e.screen, b)) << "a banner covers " << name;
      }
      // The way back has to be a usable button with the skin's role "back", placed below the panel
      // in the object tree and lying within the safe area. A back button of another panel does not
      // count.
      if (kLeavable.count(name)) {
        bool back = false;
        for (const LaidOut& c : elements) {
          const auto* button = c.object->getComponent<engine::Button>();
          if (button && button->usable() && c.look && c.look->role == "back" && descendsFrom(*c.object, *e.object) &&
              inside(c.screen, layout.safeArea())) {
            back = true;
          }
        }
        EXPECT_TRUE(back) << name << " shows no way back";
      }
      // An image without a sprite name is a plain coloured area and needs no file; one that is
      // switched off is not drawn.
      if (const auto* image = e.object->getComponent<engine::Image>();
          image && image->enabled() && !image->sprite().empty()) {
        EXPECT_TRUE(art_.has(image->sprite())) << name << " names a picture with no file: " << image->sprite();
      }
      // Elements without text, and those drawn as specification bars, have no caption to measure.
      if (s.lines.empty() || s.specBars) continue;
      if (s.kind == Styled::Kind::Button) {
        for (const std::string& line : s.lines) {
          // Measured at the size the style chose, against the width left for text; one pixel over
          // is allowed for rounding. The size floor below stops a caption from fitting merely by
          // shrinking.
          EXPECT_LE(desktop::lineWidth(line, s.px), s.textRect.z - s.textRect.x + 1.0f)
              << "the caption '" << line << "' overflows " << name;
        }
        EXPECT_GE(s.px, 10.0f) << "the caption of " << name << " is too small to read";
      }
      // Dimmed text is exempt from the contrast rule. For the rest 4.5 is the WCAG minimum for
      // normal text, taken against the worst background that may show through.
      if (!s.dimmed) {
        EXPECT_GE(desktop::worstContrast(s.ink, s.backing), 4.5f) << "text '" << s.lines.front() << "' of " << name;
      }
    }
  }

  tumblo::test::TempDir dir_{"tumblo-ui-layout"};
  app::RunOptions options_;
  // Declared before the runner, which keeps a pointer to it, so the front end is destroyed after
  // the runner. GetParam() already works here, as the parameter is set before the fixture is
  // built.
  ShapeFrontEnd frontEnd_{GetParam()};
  std::unique_ptr<app::Runner> runner_;
  desktop::UiSkin skin_;
  desktop::UiArt art_;
};

// One continuous walk through the menus: every step starts on the screen the step before it left,
// so a line cannot be moved or dropped without changing what follows.
TEST_P(UiLayoutTest, MenusAtThisShape) {
  play("wait 2.2");
  judge("profile", "ProfilePanel");
  play("type PlayerName Ada\ntype PlayerAge 30\npress ProfileAvatarSave\nwait 0.3");
  judge("welcome", "CompanyLogoPanel");
  play("press LogoSave\nwait 1.5");
  judge("menu", "Main_Menu_Panel");
  play("press Settings:open\nwait 0.3");
  judge("settings", "Settings_Panel");
  play("press Settings:close\npress Main_Menu_Buttons:exit\nwait 0.3");
  judge("exit", "Exit_Panel");
  play("press Main_Menu_Buttons:no\npress Main_Menu_Buttons:start\nwait 6.5");
  judge("garage, owned", "OWNED_Text");
  play("press Vehicle_Selection:1\nwait 0.3");
  judge("garage, locked", "Cars_Points_Text");
  // The locked vehicle was only looked at. Stepping back by -1 returns to the owned one before it
  // is selected.
  play("press Vehicle_Selection:-1\npress SelectFun\nwait 0.5");
  judge("mode choice", "Mode_Selection_Panel");
  play("press Main_Menu_Buttons:mode2\nwait 0.5");
  judge("challenge levels", "Levelselection_MD2");
  // Goes back from the challenge levels first, because the career levels are opened from the mode
  // choice.
  play("press BackFun:Mode2lvlselectionback\npress Main_Menu_Buttons:mode1\nwait 0.5");
  judge("career levels", "Levelselection_MD1");
}

TEST_P(UiLayoutTest, LevelAtThisShape) {
  play(R"(wait 2.1
type PlayerName Ada
type PlayerAge 30
press ProfileAvatarSave
press LogoSave
press Main_Menu_Buttons:start
press SelectFun
press Main_Menu_Buttons:mode1
press LevelSelect:0
wait-until CutScene_0 30
wait 1)");
  judge("cut scene", "SkipButton");
  play("wait-until Drive_convas 90\nwait 0.5");
  judge("driving", "Drive_convas");
  play("press Paused_Fun\nwait 6");
  judge("pause", "Pause_Panel");
  // The route is driven to its end here to reach the complete panel.
  play("press GP_Buttons_Fun:Resume\nwait 0.5\ndrive-route 600\nwait-until Complete_Panel 60\nwait 6");
  judge("complete", "Complete_Panel");
  // After the restart nothing drives: the level is left alone until it fails, which is why this
  // wait is the longest.
  play("press GP_Buttons_Fun:Restart\nwait-until Drive_convas 120\nwait-until Failed_Panel 400\nwait 6");
  judge("failed", "Failed_Panel");
}

// Test names may hold only letters, digits and underscores, so colons and dots are replaced:
// "19.5:9" becomes "19_5_9". The results must stay distinct for each shape.
INSTANTIATE_TEST_SUITE_P(Shapes, UiLayoutTest, ::testing::ValuesIn(kShapes), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n) {
    if (c == ':' || c == '.') c = '_';
  }
  return n;
});

// One fault in a section must neither hide the faults in the others nor stop the good entries from
// being read.
TEST(UiSkinTest, FaultsAreOneLineEachAndTheRestIsRead) {
  desktop::UiSkin skin;
  std::vector<std::string> errors;
  const auto ui = nlohmann::json::parse(R"({
    "palette": {"primary": "orange", "accent": "#FFC93C"},
    "places": {"A": {"anchor": "middle"}, "B": {"anchor": "top-left", "at": [10, -20]}},
    "widgets": {"C": {"caption": "Horn", "badge": "AD"}, "D": 3}
  })");
  // False means there were faults, not that nothing was read. B and C are valid and add no line,
  // so three faults give three errors.
  EXPECT_FALSE(skin.read(ui, &errors));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "ui.palette.primary: not a #rrggbb colour");
  EXPECT_EQ(errors[1], "ui.places.A: unknown anchor 'middle'");
  EXPECT_EQ(errors[2], "ui.widgets.D: expected an object");
  // The accent stands next to the faulty primary colour and is still read: its green byte C9 is
  // 201, and 201 / 255 is about 0.788.
  EXPECT_NEAR(skin.palette().accent.g, 0xC9 / 255.0f, 1e-4f);
}

// Upright, an element's upright place wins; an element without one, and
// every element on a screen held sideways, keeps its usual place.
TEST(UiSkinTest, UprightPlacesApplyOnlyUprightAndOnlyWhereGiven) {
  engine::Runtime rt;
  engine::GameObject& a = engine::GameObject::create("A");
  engine::GameObject& b = engine::GameObject::create("B");
  desktop::UiSkin skin;
  std::vector<std::string> errors;
  ASSERT_TRUE(skin.read(nlohmann::json::parse(R"({
    "places": {"A": {"anchor": "top", "at": [0, -10]}, "B": {"anchor": "left"}},
    "hud": {"gas": {"anchor": "bottom-right"}},
    "upright": {"places": {"A": {"anchor": "bottom", "at": [5, 20]}}, "hud": {"gas": {"anchor": "bottom"}}}
  })"), &errors)) << errors.front();
  struct Case {
    const engine::GameObject* object;
    bool upright;
    glm::vec2 anchor;
  };
  // Anchors run from 0 to 1 with y upwards, so "top" is (0.5, 1) and "bottom" is (0.5, 0). B has
  // no upright place and keeps "left", (0, 0.5), on an upright screen.
  for (const Case& c : {Case{&a, false, {0.5f, 1.0f}}, Case{&a, true, {0.5f, 0.0f}}, Case{&b, true, {0.0f, 0.5f}}}) {
    const desktop::Place* p = skin.place(*c.object, c.upright);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->anchor, c.anchor) << c.object->name() << (c.upright ? " upright" : " sideways");
  }
  EXPECT_EQ(skin.hudPlace("gas", false)->anchor, glm::vec2(1.0f, 0.0f));
  EXPECT_EQ(skin.hudPlace("gas", true)->anchor, glm::vec2(0.5f, 0.0f));
  // Emptied first, so the count below covers the second read alone. Its message must carry the
  // whole path, including the upright part, or it would look like a fault in the usual places.
  errors.clear();
  EXPECT_FALSE(skin.read(nlohmann::json::parse(R"({"upright": {"places": {"A": {"anchor": "up"}}}})"), &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ui.upright.places.A: unknown anchor 'up'");
}

TEST(UiColourTest, ContrastFollowsTheWcagFormula) {
  struct Case {
    glm::vec4 a, b;
    float ratio;
  };
  const Case cases[] = {
      {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0f},
      {{1, 1, 1, 1}, {1, 1, 1, 1}, 1.0f},
      {{0.4667f, 0.4667f, 0.4667f, 1}, {1, 1, 1, 1}, 4.48f},  // #777 on white just fails 4.5
  };
  for (const Case& c : cases) EXPECT_NEAR(desktop::contrastRatio(c.a, c.b), c.ratio, 0.02f);
  // Half see-through dark behind white text: judged where the world is white.
  EXPECT_LT(desktop::worstContrast({1, 1, 1, 1}, {0, 0, 0, 0.5f}), 4.5f);
  // Black at 0.85 over white leaves a grey of 0.15 when mixed on the sRGB values, with a luminance
  // near 0.02, so white text reaches about 15. At half strength the grey is 0.5 and the ratio only
  // about 4.
  EXPECT_GT(desktop::worstContrast({1, 1, 1, 1}, {0, 0, 0, 0.85f}), 4.5f);
}

}  // namespace

namespace {

// A fixture canvas: a backdrop, a button near the top-left corner, one in the
// middle, and one placed by the skin.
class LayoutRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_.scenes().registerScene({"Fixture", 0, [](engine::Scene& scene) {
      engine::GameObject& canvas = scene.createObject("Canvas");
      canvas.addComponent<engine::RectTransform>();
      canvas.addComponent<engine::Canvas>();
      auto add = [&](const char* name, glm::vec2 at, glm::vec2 size) -> engine::GameObject& {
        engine::GameObject& o = scene.createObject(name, &canvas.transform());
        auto& r = o.addComponent<engine::RectTransform>();
        r.setAnchoredPosition(at);
        r.setSizeDelta(size);
        return o;
      };
      add("Backdrop", {0, 0}, {1920, 1080}).addComponent<engine::Image>().setColor({0, 0, 0, 0.9f});
      // Offsets run from the centre of a 1920 by 1080 reference. The left edge is at -850 - 100 =
      // -950, 10 units from -960, and the top edge at 460 + 45 = 505, 35 units below 540.
      add("Corner", {-850, 460}, {200, 90}).addComponent<engine::Button>();
      add("Middle", {0, 0}, {200, 90}).addComponent<engine::Button>();
      // Starts at the same spot as Middle, so any difference between the two comes from the skin.
      add("Placed", {0, 0}, {200, 90}).addComponent<engine::Button>();
    }});
    rt_.scenes().loadNow(0);
    rt_.step();
    std::vector<std::string> errors;
    ASSERT_TRUE(skin_.read(nlohmann::json::parse(
                               R"({"places": {"Placed": {"anchor": "bottom-right", "at": [-100, 60], "size": [120, 80]}}})"),
                           &errors));
  }
  // The object must exist in the scene, as the result of the search is dereferenced. One that
  // exists but was not laid out gives -1 on every side, which fails the position checks.
  glm::vec4 rectOf(const desktop::UiLayout& layout, const char* name) {
    const LaidOut* e = layout.find(*engine::GameObject::find(name));
    return e ? e->screen : glm::vec4(-1);
  }

  engine::Runtime rt_;
  desktop::UiSkin skin_;
};

TEST_F(LayoutRulesTest, EdgeElementsFollowTheirEdgeAndTheMiddleStaysCentred) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    desktop::UiLayout layout;
    // No banners here, so the shape of the screen alone decides the content area. All distances
    // below are reference units times the layout's scale.
    layout.compute(rt_, {shape.width, shape.height}, {}, skin_);
    const glm::vec4 area = layout.contentArea();
    const float k = layout.scale();
    // The corner button keeps its reference distance (10 units, 35 units)
    // from the content area's left and top edges, whatever the shape.
    const glm::vec4 corner = rectOf(layout, "Corner");
    EXPECT_NEAR(corner.x - area.x, 10.0f * k, 0.5f);
    EXPECT_NEAR(corner.y - area.y, 35.0f * k, 0.5f);
    const glm::vec4 middle = rectOf(layout, "Middle");
    EXPECT_NEAR((middle.x + middle.z) * 0.5f, (area.x + area.z) * 0.5f, 0.5f);
    EXPECT_NEAR((middle.y + middle.w) * 0.5f, (area.y + area.w) * 0.5f, 0.5f);
    const glm::vec4 placed = rectOf(layout, "Placed");
    // The skin puts the centre 100 units in from the right and 60 up from the bottom. With its
    // size of 120 by 80 the right edge is 100 - 60 = 40 units in and the lower edge 60 - 40 = 20
    // up.
    EXPECT_NEAR(placed.z, area.z - 40.0f * k, 0.5f);
    EXPECT_NEAR(placed.w, area.w - 20.0f * k, 0.5f);
    // The width is the skin's 120, not the 200 the scene gave the button.
    EXPECT_NEAR(placed.z - placed.x, 120.0f * k, 0.5f);
  }
}

TEST_F(LayoutRulesTest, BannersAndTheNotchShrinkTheContentAreaButNotTheBackdrop) {
  desktop::UiLayout layout;
  const glm::vec2 screen(1560, 720);
  // The boxes are corner and size: one banner across the top down to 100, and one at the bottom
  // from 650 to 720.
  layout.compute(rt_, screen, {{0, 0, 1560, 100}, {540, 650, 480, 70}}, skin_);
  const glm::vec4 area = layout.contentArea();
  // Five hundredths of 1560 are 78 pixels, so the left edge has to lie further in than that.
  EXPECT_GT(area.x, screen.x * 0.05f) << "the notch side is kept clear";
  EXPECT_GE(area.y, 100.0f) << "below the top banner";
  EXPECT_LE(area.w, 650.0f) << "above the bottom banner";
  EXPECT_GE(rectOf(layout, "Corner").y, 100.0f);
  const LaidOut* backdrop = layout.find(*engine::GameObject::find("Backdrop"));
  ASSERT_NE(backdrop, nullptr);
  // Compared exactly: the backdrop is painted from edge to edge, under the banners and the notch
  // too, or the scene would show around it.
  EXPECT_EQ(backdrop->paint, glm::vec4(0, 0, screen.x, screen.y));
  // A banner taking most of the screen leaves the layout on the safe area
  // rather than squeezing the game to nothing.
  layout.compute(rt_, screen, {{0, 0, 1560, 600}}, skin_);
  // The banner takes 600 of 720 rows. The same layout object is computed again, so this also shows
  // that nothing of the earlier banners stays behind.
  EXPECT_EQ(layout.contentArea(), layout.safeArea());
}

}  // namespace
