/*
 * Computes the texture offset afresh from the level's clock instead of adding to it, so skipped
 * frames leave no lag: speed 0.5 after 3 s gives 1.5.
 */
#include "game/gameplay/Offset_Change.h"

#include "engine/game_object.h"
#include "engine/time.h"

namespace game {

void Offset_Change::start() { rend = getComponent<engine::MeshRenderer>(); }

void Offset_Change::update() {
  // The texture's flow only shows.
  if (unseen()) return;
  if (!rend) return;
  const float offset = static_cast<float>(engine::Time::timeSinceLevelLoad()) * scrollSpeed;
  rend->material().setTextureOffset(engine::Material::kMainTex, {offset, 0.0f});
}

}  // namespace game
