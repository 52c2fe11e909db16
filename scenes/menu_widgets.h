#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace scenes {

// Small builders for the menu's UI objects: a rectangle on its parent, with
// a picture, a label or a button bound by name.
struct MenuWidgets {
  static engine::GameObject& rect(const std::string& name, engine::Transform* parent,
                                  glm::vec2 position, glm::vec2 size, bool active = true);
  static engine::GameObject& panel(const std::string& name, engine::Transform* parent,
                                   bool active);
  // The strips along the top and bottom edges that the network's banners
  // take, marked on the canvas so the screen's own buttons stay clear.
  static void bannerSpaces(engine::Transform* canvas);
  static engine::Image& image(const std::string& name, engine::Transform* parent,
                              const std::string& sprite, glm::vec2 position, glm::vec2 size);
  static engine::Text& label(const std::string& name, engine::Transform* parent,
                             const std::string& text, glm::vec2 position, glm::vec2 size = {400, 60});
  // A button with a label, its click bound to `call` under `binding`.
  static engine::Button& button(const std::string& name, engine::Transform* parent,
                                const std::string& caption, glm::vec2 position,
                                std::function<void()> call, const std::string& binding);
};

}  // namespace scenes
