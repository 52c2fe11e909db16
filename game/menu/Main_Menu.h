#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/image.h"

namespace game {

// The main menu's controller. Its class-wide values carry the player's
// choices into the level scene.
class Main_Menu : public engine::Behaviour {
 public:
  static int levelNum;
  static int Vehicle_no;
  static bool IsNextLevel;

  engine::Ref<engine::GameObject> Loading_Panel;
  // Its fill amount shows the loading progress.
  engine::Ref<engine::Image> loadingLogo;

  // The loading sequence: a pause for the loading screen, then the scene
  // loads in the background and switches in once it is ready.
  engine::Sequence LoadMyScene(std::string sceneName);
};

}  // namespace game
