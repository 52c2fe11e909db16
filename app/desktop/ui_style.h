#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

class UiArt;
class UiLayout;
class UiSkin;
struct LaidOut;

// What the painter draws for one laid-out element, decided without a
// window: fill, picture, icon, caption with its size and ink, the colour
// behind the text (for the contrast rule) and a plate where the text would
// otherwise sit on the world.
struct Styled {
  enum class Kind { Nothing, Backdrop, Box, Button, Picture, Text, Field, Slider, Toggle, Trigger };
  Kind kind = Kind::Nothing;
  glm::vec4 fill{0.0f};  // box, button or backdrop colour (alpha 0: none)
  float rounding = 0.0f;
  bool vignette = false;  // a see-through backdrop: only its edges darken
  glm::vec4 outline{0.0f};  // a ring around the element (alpha 0: none)
  glm::vec4 outlineRect{0.0f};
  std::string picture;   // drawn to fill the rectangle
  glm::vec4 tint{1.0f};
  std::string icon;
  glm::vec4 iconRect{0.0f};
  std::string badge;
  bool dimmed = false;   // a button that cannot be pressed now
  // Text: what, where, how big (pixels) and in which ink.
  std::vector<std::string> lines;
  glm::vec4 textRect{0.0f};
  float px = 0.0f;
  bool heading = false;
  glm::vec4 ink{1.0f};
  glm::vec4 backing{0.0f};  // what is behind the text; alpha < 1 lets the world show
  bool plate = false;       // a plate drawn behind the text
  glm::vec4 plateRect{0.0f};
  std::string label;        // beside a field or slider
  glm::vec4 labelRect{0.0f};
  float labelPx = 0.0f;
  bool specBars = false;
  glm::vec4 card{0.0f};     // a panel's card (pixels), zero size: none
  std::string cardTitle;
};

// Width of a line at `px` pixels with the runtime's text metrics.
float lineWidth(const std::string& line, float px);

// Styles every laid-out element in drawing order.
std::vector<Styled> styleAll(const UiLayout& layout, const UiSkin& skin, const UiArt& art);

}  // namespace desktop
