/*
 * Decides how laid-out elements look: kind, colours, text size and the rectangles for icons,
 * labels and plates. One Styler walks the layout's elements in order and returns one result for
 * each, at the same index. As it goes it records the colour seen at each element, which
 * descendants use to pick readable ink, and the label objects whose text a button has taken over.
 * Both records work only if parents come before their children in the layout.
 */
#include "app/desktop/ui_style.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/desktop/ui_art.h"
#include "app/desktop/ui_colour.h"
#include "app/desktop/ui_layout.h"
#include "app/desktop/ui_skin.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/toggle.h"

namespace desktop {
namespace {

// `top` over `bottom`, either possibly see-through.
glm::vec4 combine(const glm::vec4& top, const glm::vec4& bottom) {
  // Both alphas at 0.5 give 0.5 + 0.5 * 0.5 = 0.75; the top colour then weighs 0.5 / 0.75, two
  // thirds, and the bottom one third.
  const float a = top.a + bottom.a * (1.0f - top.a);
  // Two fully transparent colours would otherwise divide by zero below.
  if (a <= 0.0f) return glm::vec4(0.0f);
  const glm::vec3 rgb = (glm::vec3(top) * top.a + glm::vec3(bottom) * bottom.a * (1.0f - top.a)) / a;
  return {rgb, a};
}

// Decodes one UTF-8 sequence and moves *i past it. *i must be inside the string; it advances by at
// least one byte, so loops over a line end, and a sequence cut off by the end of the string stops
// there.
char32_t nextCodePoint(const std::string& s, std::size_t* i) {
  const auto c = static_cast<unsigned char>(s[(*i)++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. For C3
  // A9, C3 leaves 3, and 3 * 64 + 0x29 gives U+00E9.
  char32_t cp = c & (0x3F >> extra);
  while (extra-- > 0 && *i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[(*i)++]) & 0x3F);
  return cp;
}

// Ghost and tile have zero alpha, which callers read as no fill, so the colour behind or the
// picture counts instead. An unknown style falls back to primary.
glm::vec4 styleFill(const Palette& p, const std::string& style) {
  if (style == "secondary") return p.secondary;
  if (style == "danger") return p.danger;
  if (style == "ad") return p.ad;
  if (style == "ghost" || style == "tile") return glm::vec4(0.0f);
  return p.primary;
}

float widest(const std::vector<std::string>& lines, float px) {
  float w = 0.0f;
  for (const std::string& l : lines) w = std::max(w, lineWidth(l, px));
  return w;
}

// Shrinks px until the lines fit the width (never below 55 %).
float fitted(const std::vector<std::string>& lines, float px, float width) {
  const float w = widest(lines, px);
  if (w > width && w > 0.0f) px = std::max(px * 0.55f, px * width / w);
  return px;
}

glm::vec4 inset(const glm::vec4& r, float dx, float dy) { return {r.x + dx, r.y + dy, r.z - dx, r.w - dy}; }

// Holds references to the layout, skin and art, so it must not outlive them; styleAll keeps it for
// a single pass.
struct Styler {
  const UiLayout& layout;
  const UiSkin& skin;
  const UiArt& art;
  const Palette& pal = skin.palette();
  std::map<const engine::GameObject*, glm::vec4> surface;  // colour seen at each element
  // Filled by button() and checked by text(), so a label isn't drawn a second time as an element
  // of its own.
  std::set<const engine::GameObject*> captionsDrawnByButton;

  // The nearest styled ancestor is enough, because its entry was already blended with what lies
  // behind it. With none, the result is fully transparent.
  glm::vec4 behind(const engine::GameObject& obj) const {
    for (const engine::Transform* p = obj.transform().parent(); p; p = p->parent()) {
      const auto it = surface.find(&p->gameObject());
      if (it != surface.end()) return it->second;
    }
    return glm::vec4(0.0f);
  }

  void chooseInk(Styled& s, bool title) const {
    const glm::vec4 light = pal.ink, dark = pal.darkInk;
    s.ink = inkFor(s.backing, light, dark);
    // A title takes the accent colour only where its worst contrast with the backing reaches 4.5;
    // otherwise it keeps the light or dark ink.
    if (title && worstContrast(pal.accent, s.backing) >= 4.5f) s.ink = pal.accent;
  }

  // Picks the fill first, then the caption, then the backing colour, then splits the rectangle
  // between icon and text. The ink depends on the backing, so that must be complete before the
  // caption is styled.
  void button(const LaidOut& e, const engine::Button& b, Styled& s) {
    const WidgetLook* look = e.look;
    s.kind = Styled::Kind::Button;
    s.dimmed = !b.usable();
    const engine::Image* image = b.image();
    std::string style = look && !look->style.empty() ? look->style : "";
    if (image && !image->sprite().empty() && art.has(image->sprite())) {
      s.picture = image->sprite();
      // With a picture and no style from the content, the button becomes a tile, whose transparent
      // fill lets the picture's mean colour decide the backing.
      if (style.empty()) style = "tile";
    }
    if (style.empty()) style = look && look->role == "back" ? "secondary" : "primary";
    s.fill = styleFill(pal, style);
    const float h = e.screen.w - e.screen.y, w = e.screen.z - e.screen.x;
    s.rounding = std::min(h, w) * 0.22f;
    // The caption: the content's, else the label the scene put on it.
    std::string caption;
    const engine::GameObject* labelObject = nullptr;
    for (const engine::Transform* c : b.gameObject().transform().children()) {
      // The scene's label is a direct child named after the button: "Play" owns "Play_Label".
      if (c->gameObject().name() == b.gameObject().name() + "_Label") labelObject = &c->gameObject();
    }
    // A caption from the content wins even when it is empty, which gives a button without text.
    if (look && look->hasCaption) {
      caption = look->caption;
    } else if (labelObject) {
      caption = labelObject->getComponent<engine::Text>()->text();
    }
    // Recorded even when the content's caption replaces it, or the scene's text would show up as
    // well.
    if (labelObject) captionsDrawnByButton.insert(labelObject);
    if (look) {
      s.icon = art.has(look->icon) ? look->icon : "";
      s.badge = look->badge;
    }
    s.backing = combine(s.fill.a > 0.0f ? s.fill : glm::vec4(0.0f), behind(b.gameObject()));
    if (!s.picture.empty()) s.backing = combine(art.meanColour(s.picture), s.backing);
    glm::vec4 textArea = inset(e.screen, w * 0.06f, h * 0.08f);
    if (!s.icon.empty()) {
      // Three layouts: the icon alone in the centre, the icon left of the text on wide buttons, or
      // above it on the others. At 300 by 100 the icon spans x 28 to 84 and the text 96 to 280; at
      // 100 by 100 the icon spans y 10 to 56 and the text 56 to 94.
      if (caption.empty()) {
        const float side = std::min(w, h) * 0.62f;
        const glm::vec2 c((e.screen.x + e.screen.z) * 0.5f, (e.screen.y + e.screen.w) * 0.5f);
        s.iconRect = {c.x - side * 0.5f, c.y - side * 0.5f, c.x + side * 0.5f, c.y + side * 0.5f};
      } else if (w / h >= 1.8f) {
        const float side = h * 0.56f;
        s.iconRect = {e.screen.x + h * 0.28f, e.screen.y + (h - side) * 0.5f, e.screen.x + h * 0.28f + side,
                      e.screen.y + (h + side) * 0.5f};
        textArea = {s.iconRect.z + h * 0.12f, e.screen.y, e.screen.z - h * 0.2f, e.screen.w};
      } else {
        const float side = h * 0.46f;
        const float cx = (e.screen.x + e.screen.z) * 0.5f;
        s.iconRect = {cx - side * 0.5f, e.screen.y + h * 0.1f, cx + side * 0.5f, e.screen.y + h * 0.1f + side};
        textArea = {e.screen.x + w * 0.05f, s.iconRect.w, e.screen.z - w * 0.05f, e.screen.w - h * 0.06f};
      }
    }
    if (!caption.empty()) {
      s.lines = {caption};
      const float nominal = skin.typeSize(look && !look->type.empty() ? look->type : "button", 30.0f) * e.scale;
      // The height caps the size first, at 80 % of the text area, then the width may shrink it
      // further.
      s.px = fitted(s.lines, std::min(nominal, (textArea.w - textArea.y) * 0.8f), textArea.z - textArea.x);
      s.textRect = textArea;
      s.ink = s.dimmed ? inkFor(s.backing, pal.ink, pal.darkInk) : inkFor(s.backing, pal.ink, pal.darkInk);
    }
  }

  // Leaves s.kind untouched when there is nothing to draw; style() relies on that to tell whether
  // the text took over.
  void text(const LaidOut& e, const engine::Text& t, Styled& s) {
    if (captionsDrawnByButton.count(&t.gameObject())) return;
    if (t.text().empty()) return;
    const WidgetLook* look = e.look;
    if (look && !look->picture.empty() && art.has(look->picture)) return;  // drawn as its picture
    s.kind = Styled::Kind::Text;
    const float w = e.screen.z - e.screen.x, h = e.screen.w - e.screen.y;
    const std::string type = look && !look->type.empty() ? look->type : (t.fontSize() >= 60 ? "title" : "body");
    s.heading = type == "title" || type == "heading";
    s.specBars = look && look->specBars;
    // visibleLines takes canvas units, hence the division by the scale. Spec bars pass a height of
    // at least a million, so the element's own height doesn't limit their lines.
    s.lines = t.visibleLines(w / e.scale, std::max(h / e.scale, 1e6f * (s.specBars ? 1.0f : 0.0f)));
    s.px = skin.typeSize(type, static_cast<float>(t.fontSize())) * e.scale;
    if (!s.specBars) {
      // All lines must fit the height as well as the width.
      const float step = 1.2f;
      const float tall = s.px * step * static_cast<float>(s.lines.size());
      // Four lines at 30 px are 144 tall; in a height of 96 they shrink to 20 px. The width fit
      // below has its own 55 % floor, so the two together can go down to about 30 % of the nominal
      // size.
      if (tall > h && tall > 0.0f) s.px *= std::max(0.55f, h / tall);
      s.px = fitted(s.lines, s.px, w * 0.98f);
    }
    s.textRect = e.screen;
    s.backing = behind(t.gameObject());
    // Text gets a plate when the content asks for one, when what lies behind is less than 60 %
    // opaque, or when it is drawn as bars.
    if ((look && look->plate) || s.backing.a < 0.6f || s.specBars) {
      s.plate = true;
      // A plain plate hugs the text but stays within the element's width. Two lines at 20 px, the
      // widest 100, give 124 by 60 when the element has room.
      const float tw = s.specBars ? w : std::min(w, widest(s.lines, s.px) + s.px * 1.2f);
      const float th = s.specBars ? h : std::min(h + s.px * 0.2f, s.px * 1.25f * s.lines.size() + s.px * 0.5f);
      const glm::vec2 c((e.screen.x + e.screen.z) * 0.5f, (e.screen.y + e.screen.w) * 0.5f);
      s.plateRect = {c.x - tw * 0.5f, c.y - th * 0.5f, c.x + tw * 0.5f, c.y + th * 0.5f};
      s.rounding = std::min(th * 0.5f, 18.0f * e.scale * 2.0f);
      // The ink is chosen against the plate, so the backing has to be updated before chooseInk
      // runs.
      s.backing = combine(s.specBars ? pal.card : pal.plate, s.backing);
    }
    chooseInk(s, type == "title");
  }

  // Sorts an element by its first enabled component in a fixed order, then adds the ring, label
  // and card from its look. The colour it shows is stored for its descendants before its own text
  // is tried.
  Styled style(const LaidOut& e) {
    Styled s;
    const engine::GameObject& obj = *e.object;
    const WidgetLook* look = e.look;
    // The colour this element itself adds to the surface; it stays transparent for kinds that set
    // none, so the parent's colour passes through to the children.
    glm::vec4 own(0.0f);
    if (look && look->card.x > 0.0f) {
      const glm::vec2 c((e.screen.x + e.screen.z) * 0.5f, (e.screen.y + e.screen.w) * 0.5f);
      const glm::vec2 half = look->card * e.scale * 0.5f;
      s.card = {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
      s.cardTitle = look->cardTitle;
    }
    // The button test comes before the image test because a button can have an image of its own. A
    // disabled component is passed over and the next kind gets its chance.
    if (const auto* b = obj.getComponent<engine::Button>(); b && b->enabled()) {
      button(e, *b, s);
      own = s.fill.a > 0.0f ? s.fill : (s.picture.empty() ? glm::vec4(0.0f) : art.meanColour(s.picture));
    } else if (const auto* f = obj.getComponent<engine::InputField>(); f && f->enabled()) {
      s.kind = Styled::Kind::Field;
      s.fill = {0.97f, 0.97f, 0.98f, 1.0f};
      own = s.fill;
      s.backing = s.fill;
      s.ink = pal.darkInk;
    } else if (const auto* sl = obj.getComponent<engine::Slider>(); sl && sl->enabled()) {
      s.kind = Styled::Kind::Slider;
    } else if (const auto* tg = obj.getComponent<engine::Toggle>(); tg && tg->enabled()) {
      s.kind = Styled::Kind::Toggle;
    } else if (const auto* image = obj.getComponent<engine::Image>(); image && image->enabled()) {
      // A picture named by the content replaces the scene's sprite.
      const std::string sprite = look && !look->picture.empty() ? look->picture : image->sprite();
      s.tint = image->color();
      if (!sprite.empty() && art.has(sprite)) {
        s.kind = obj.getComponent<engine::EventTrigger>() ? Styled::Kind::Trigger : Styled::Kind::Picture;
        s.picture = sprite;
        // The tint multiplies the mean colour, so text above a darkened or faded picture is judged
        // against what is seen.
        own = art.meanColour(sprite) * glm::vec4(glm::vec3(s.tint), s.tint.a);
      } else if (sprite.empty() || sprite == "fade") {
        // An element whose paint rectangle differs from its screen rectangle counts as a backdrop.
        const bool backdrop = e.paint != e.screen;
        s.kind = backdrop ? Styled::Kind::Backdrop : Styled::Kind::Box;
        // The menus' backdrops share the palette's panel colour; black stays black.
        const bool plainPanel = backdrop && image->color().r > 0.02f && image->color().a < 0.95f;
        // Backdrops with an alpha of 0.95 or more also keep their own colour.
        s.fill = plainPanel ? pal.panel : image->color();
        if (backdrop && look && look->style == "clear") {
          // The world behind (a showcase) stays in view; text on it gets plates.
          s.vignette = true;
          // The zero alpha also goes into the surface map, and that is how texts further down come
          // to need plates.
          s.fill = glm::vec4(0.0f);
        }
        own = s.fill;
      }
      // A picture this build has no file for draws nothing rather than its name.
    } else if (look && !look->picture.empty() && art.has(look->picture)) {
      s.kind = Styled::Kind::Picture;
      s.picture = look->picture;
    }
    if (look && look->style == "ring") {
      // A highlight around what it marks: its parent, a little larger.
      const engine::Transform* parent = obj.transform().parent();
      const LaidOut* marked = parent ? layout.find(parent->gameObject()) : nullptr;
      // Without a laid-out parent the ring goes around the element itself.
      const glm::vec4 r = marked ? marked->screen : e.screen;
      const float pad = 8.0f * e.scale * 2.0f;
      s.outline = pal.accent;
      s.outlineRect = {r.x - pad, r.y - pad, r.z + pad, r.w + pad};
    }
    if (look && !look->label.empty()) {
      s.label = look->label;
      const float h = e.screen.w - e.screen.y;
      s.labelPx = skin.typeSize("label", 26.0f) * e.scale;
      const float lw = lineWidth(s.label, s.labelPx);
      // The label ends 24 units left of the element, centred on its height. At scale 1, an element
      // starting at x 500 with a label 100 wide puts it from 376 to 476.
      s.labelRect = {e.screen.x - lw - 24.0f * e.scale, e.screen.y + (h - s.labelPx * 1.2f) * 0.5f,
                     e.screen.x - 24.0f * e.scale, e.screen.y + (h + s.labelPx * 1.2f) * 0.5f};
    }
    if (s.card.z > s.card.x) own = combine(pal.card, own);
    // Stored for every element, even one that draws nothing, and already blended, so behind() can
    // stop at the first entry it finds.
    surface[&obj] = combine(own, behind(obj));
    // Buttons, fields, sliders, toggles and triggers keep their kind; a Text component on the same
    // object doesn't turn them into text.
    if (s.kind == Styled::Kind::Nothing || s.kind == Styled::Kind::Box || s.kind == Styled::Kind::Picture ||
        s.kind == Styled::Kind::Backdrop) {
      if (const auto* t = obj.getComponent<engine::Text>(); t && t->enabled()) {
        // Works on a copy, so a text that turns out to be empty or replaced by a picture leaves
        // the element's own style intact.
        Styled textual = s;
        text(e, *t, textual);
        if (textual.kind == Styled::Kind::Text) {
          textual.fill = s.fill;
          textual.picture = s.picture;
          return textual;
        }
      }
    }
    return s;
  }
};

}  // namespace

float lineWidth(const std::string& line, float px) {
  const engine::TextMetrics& m = engine::TextMetrics::current();
  // Advances are measured at a whole pixel size and scaled back: 20.4 px measures at 20 and
  // multiplies by 1.02. The minimum of 1 keeps the division valid for tiny sizes.
  const int size = std::max(1, static_cast<int>(px + 0.5f));
  float w = 0.0f;
  for (std::size_t i = 0; i < line.size();) w += m.advance(nextCodePoint(line, &i), size);
  return w * px / static_cast<float>(size);
}

// The result matches layout.elements() index for index, so an entry can be paired with its element
// by position.
std::vector<Styled> styleAll(const UiLayout& layout, const UiSkin& skin, const UiArt& art) {
  Styler styler{layout, skin, art, skin.palette(), {}, {}};
  std::vector<Styled> out;
  out.reserve(layout.elements().size());
  for (const LaidOut& e : layout.elements()) out.push_back(styler.style(e));
  return out;
}

}  // namespace desktop
