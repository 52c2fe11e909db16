#pragma once

#include "scenes/content.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {
class Main_Menu;
}

namespace scenes {

// The pieces of the menu scene outside the main panels.

// Body, cab and four tyres of a garage truck, painted as the content says.
void addDisplayTruck(engine::GameObject& body, const GarageTruckContent& truck);
// The 3D backdrop (off until the menu starts); returns its root.
engine::GameObject& addShowcase(engine::Scene& scene, const MenuContent& content);
// The profile and second panels, the menu's badges, and their ProfileManager.
void buildProfile(engine::GameObject& holder, game::Main_Menu& menu, engine::Transform* canvas,
                  const MenuContent& content);
void addAlertDialog(engine::Scene& scene, engine::Transform* canvas);

}  // namespace scenes
