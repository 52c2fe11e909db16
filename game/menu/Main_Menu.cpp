#include "game/menu/Main_Menu.h"

#include "engine/process_reset.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"

namespace game {

int Main_Menu::levelNum = 0;
int Main_Menu::Vehicle_no = 0;
bool Main_Menu::IsNextLevel = false;

namespace {
engine::ProcessResetEntry reset([] {
  Main_Menu::levelNum = 0;
  Main_Menu::Vehicle_no = 0;
  Main_Menu::IsNextLevel = false;
});
// Below this the load is still working; at it, it waits for activation.
constexpr float kReadyProgress = 0.9f;
}  // namespace

engine::Sequence Main_Menu::LoadMyScene(std::string sceneName) {
  co_await engine::waitSeconds(2.5);
  std::shared_ptr<engine::AsyncOperation> op =
      engine::Runtime::current().scenes().loadAsync(sceneName);
  if (!op) co_return;  // unknown scene: already reported, the menu stays
  op->setAllowSceneActivation(false);
  while (!op->isDone()) {
    if (op->progress() >= kReadyProgress) op->setAllowSceneActivation(true);
    if (loadingLogo) loadingLogo->setFillAmount(op->progress());
    co_await engine::nextFrame();
  }
}

}  // namespace game
