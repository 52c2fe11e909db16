#pragma once

#include "engine/behaviour.h"
#include "engine/process_reset.h"
#include "engine/ref.h"

namespace game {

// Purchases: the game sells nothing, so Instance is never set.
class IAP_Controller : public engine::Behaviour {
 public:
  static const engine::Ref<IAP_Controller>& Instance() { return instance_; }

 private:
  static engine::Ref<IAP_Controller> instance_;
  static engine::ProcessResetEntry reset_;
};

}  // namespace game
