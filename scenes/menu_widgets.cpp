/*
 * Makes the menu's basic UI objects. rect creates an object with its RectTransform, and the other
 * builders add images, texts, buttons or banner components to what it returns, so a change to rect
 * reaches them all.
 */
#include "scenes/menu_widgets.h"

#include "game/ads/Banner_Adds.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace scenes {

engine::GameObject& MenuWidgets::rect(const std::string& name, engine::Transform* parent,
                                      glm::vec2 position, glm::vec2 size, bool active) {
  engine::GameObject& o = engine::GameObject::create(name, parent);
  auto& r = o.addComponent<engine::RectTransform>();
  r.setAnchoredPosition(position);
  r.setSizeDelta(size);
  o.setActive(active);
  return o;
}

engine::GameObject& MenuWidgets::panel(const std::string& name, engine::Transform* parent,
                                       bool active) {
  // Size zero matters together with the corner anchors below: the size is then a margin added to
  // the parent's, so any other value would make the panel larger or smaller than the screen.
  engine::GameObject& o = rect(name, parent, {0, 0}, {0, 0}, active);
  auto* r = o.getComponent<engine::RectTransform>();
  r->setAnchors({0, 0}, {1, 1});  // full screen
  o.addComponent<engine::Image>().setColor({0.1f, 0.12f, 0.16f, 0.85f});
  return o;
}

engine::Image& MenuWidgets::image(const std::string& name, engine::Transform* parent,
                                  const std::string& sprite, glm::vec2 position, glm::vec2 size) {
  auto& i = rect(name, parent, position, size).addComponent<engine::Image>();
  i.setSprite(sprite);
  return i;
}

engine::Text& MenuWidgets::label(const std::string& name, engine::Transform* parent,
                                 const std::string& text, glm::vec2 position, glm::vec2 size) {
  auto& t = rect(name, parent, position, size).addComponent<engine::Text>();
  t.setText(text);
  t.setFontSize(28);
  return t;
}

engine::Button& MenuWidgets::button(const std::string& name, engine::Transform* parent,
                                    const std::string& caption, glm::vec2 position,
                                    std::function<void()> call, const std::string& binding) {
  engine::GameObject& o = rect(name, parent, position, {260, 90});
  o.addComponent<engine::Image>().setColor({0.95f, 0.6f, 0.1f, 1.0f});
  auto& b = o.addComponent<engine::Button>();
  // An empty call registers nothing, so callers can pass nullptr and add a listener later.
  if (call) b.onClick.addListener(std::move(call), binding);
  // A button named "Save" gets a child "Save_Label", 10 units in from each edge; an empty caption
  // makes no child.
  if (!caption.empty()) label(name + "_Label", &o.transform(), caption, {0, 0}, {240, 70});
  return b;
}

void MenuWidgets::bannerSpaces(engine::Transform* canvas) {
  // With its centre at 500 and a height of 80, a strip covers 460 to 540 from the middle, which
  // reaches the edge of a canvas 1080 high.
  rect("BannerSpaceTop", canvas, {0, 500}, {1920, 80}).addComponent<game::Banner_Adds>();
  rect("BannerSpaceBottom", canvas, {0, -500}, {1920, 80}).addComponent<game::Banner_Adds>();
}

}  // namespace scenes
