// Feeds arbitrary bytes to the content loader, and every file it accepts on
// through the scene builders: the level of the file's designer level, a few
// frames of it, then the menu. A refused file must say why in printable
// lines; an accepted one must build and run without a crash or undefined
// behaviour.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "fuzz/fuzz_checks.h"
#include "game/menu/Main_Menu.h"
#include "scenes/content/content.h"
#include "scenes/game_scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  scenes::ContentLoadResult loaded =
      scenes::parseContent(std::string(reinterpret_cast<const char*>(data), size));
  if (!loaded.content) {
    if (loaded.errors.empty()) std::abort();
    for (const std::string& line : loaded.errors) fuzz::requirePrintableLine(line);
    return 0;
  }
  if (!loaded.errors.empty()) std::abort();

  engine::Runtime runtime;
  runtime.log().setSink([](engine::LogLevel, std::string_view) {});
  const scenes::GameplayContent& gameplay = loaded.content->gameplay;
  // As the menu would hand them over, and as a level started on its own.
  game::Main_Menu::levelNum = gameplay.designerLevel;
  game::Main_Menu::Vehicle_no = gameplay.designerVehicle;
  scenes::registerGameScenes(runtime, scenes::makeAssets(std::move(*loaded.content)));
  runtime.scenes().loadNow(scenes::kLevelScene);
  runtime.stepFrames(20);
  runtime.scenes().loadNow(scenes::kMenuScene);
  runtime.stepFrames(5);
  return 0;
}
