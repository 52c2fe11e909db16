#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}

namespace desktop {

// Where an element sits on a screen of any shape: pinned to one of nine
// points of its parent (the screen's safe area for a full-screen parent),
// its centre `at` canvas units from that point, `size` canvas units large.
struct Place {
  glm::vec2 anchor{0.5f};  // 0,0 lower left .. 1,1 upper right
  glm::vec2 at{0.0f};
  glm::vec2 size{0.0f};    // 0: the element's own
};

// How one UI element looks: its icon and caption (from content, never from
// its name), a badge ("AD" on rewarded extras), a picture drawn in place of
// its text, a label beside a form field, a card behind a panel.
struct WidgetLook {
  std::string icon;
  std::string caption;
  bool hasCaption = false;
  std::string badge;
  std::string picture;
  std::string label;      // beside a field or slider
  std::string style;      // one of app::kWidgetStyles
  std::string type;       // title, heading, body, caption, number
  std::string role;       // one of app::kWidgetRoles (back: the way out of its panel)
  glm::vec2 card{0.0f};   // a card this size behind a panel's content
  std::string cardTitle;  // text on the card's top band
  bool specBars = false;  // "Name\nStat N\n..." drawn as bars
  bool plate = false;     // text over the world gets a dark plate
};

struct Palette {
  glm::vec4 primary{1.0f, 0.6f, 0.1f, 1.0f};
  glm::vec4 secondary{0.2f, 0.3f, 0.45f, 1.0f};
  glm::vec4 danger{0.8f, 0.2f, 0.2f, 1.0f};
  glm::vec4 ad{0.55f, 0.3f, 0.85f, 1.0f};
  glm::vec4 panel{0.06f, 0.08f, 0.12f, 0.9f};
  glm::vec4 card{0.12f, 0.15f, 0.22f, 1.0f};
  glm::vec4 ink{1.0f};             // text on dark
  glm::vec4 darkInk{0.08f, 0.08f, 0.1f, 1.0f};  // text on light
  glm::vec4 accent{1.0f, 0.8f, 0.2f, 1.0f};
  glm::vec4 plate{0.05f, 0.06f, 0.09f, 0.82f};
};

// The content's "ui" section: palette, type scale, captions, looks and
// places of the UI elements by object name ("Parent/Name" before "Name").
class UiSkin {
 public:
  // False with one line per fault in *errors; the skin stays usable.
  bool read(const nlohmann::json& ui, std::vector<std::string>* errors);

  const WidgetLook* look(const engine::GameObject& object) const;
  // Upright (a screen taller than wide): the "upright" section's place
  // when it has one, else the usual.
  const Place* place(const engine::GameObject& object, bool upright = false) const;
  // A slot of the driving HUD (gas, speedometer, ...), null when unset.
  const Place* hudPlace(const std::string& slot, bool upright = false) const;
  // A caption for text the front end itself shows (dialogs); `fallback`
  // when content has none.
  std::string text(const std::string& key, const std::string& fallback = "") const;
  // Pixels of a type-scale entry at a scale of 1.
  float typeSize(const std::string& type, float fallback) const;
  const Palette& palette() const { return palette_; }
  // The picture shown on a screen that has no UI of its own (the splash).
  std::string screenPicture(const std::string& scene) const;

 private:
  template <class T>
  const T* lookup(const std::map<std::string, T>& table, const engine::GameObject& object) const;

  std::map<std::string, WidgetLook> looks_;
  std::map<std::string, Place> places_, uprightPlaces_;
  std::map<std::string, Place> hud_, uprightHud_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, float> types_;
  std::map<std::string, std::string> screens_;
  Palette palette_;
};

// "#rrggbb" or "#rrggbbaa" to a colour; false when it is neither.
bool parseColour(const std::string& text, glm::vec4* colour);

}  // namespace desktop
