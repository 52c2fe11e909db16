#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"

namespace game {

// On each truck: switches off the tyre-spinning showcase components that
// the truck model carries for the menu.
class TyresManage : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Behaviour>> AllTyres;

  void onEnable() override;
};

}  // namespace game
