#pragma once

#include "scenes/content/content.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {
class Main_Menu;
}

namespace scenes {

class LandLibrary;
class LookLibrary;

// The pieces of the menu scene outside the main panels.

// How fast a truck model's tyres spin on show, degrees per second.
inline constexpr float kTyreSpin = 180.0f;
// Body, cab and four spinning tyres of a garage truck, painted as the content says.
void addDisplayTruck(engine::GameObject& body, const GarageTruckContent& truck, LookLibrary& look);
// The 3D backdrop (off until the menu starts) with its weather, the paint
// showcase truck and the orbit camera; returns its root.
engine::GameObject& addShowcase(engine::Scene& scene, engine::Transform* canvas, const MenuContent& content,
                                LookLibrary& look, LandLibrary& lands);
// The share button on the title panel.
void addShareButton(engine::Transform* title, const MenuContent& content);
// Once the player takes over (any button of the canvas, typing a profile
// field), the backdrop stops restarting the menu under them.
void stopShowcaseOnInput(engine::GameObject& backdrop, engine::Transform* canvas);
// The platform-service components the scene carries (inert).
void addServiceStubs(engine::Scene& scene);
// The profile and second panels, the menu's badges, and their ProfileManager.
void buildProfile(engine::GameObject& holder, game::Main_Menu& menu, engine::Transform* canvas,
                  const MenuContent& content);
void addAlertDialog(engine::Scene& scene, engine::Transform* canvas);
// The developers' ad test panel: one button per facade operation it tries.
void addAdTestPanel(engine::Transform* canvas);

}  // namespace scenes
