#include "game/menu/RewardedLevelsMange.h"

#include "engine/process_reset.h"

namespace game {

bool RewardedLevelsMange::IsFromRewarded = false;

namespace {
engine::ProcessResetEntry reset([] { RewardedLevelsMange::IsFromRewarded = false; });
}  // namespace

}  // namespace game
