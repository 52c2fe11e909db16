#pragma once

#include <string>
#include <vector>

#include "app/scene_catalog.h"

namespace app {

// The content's "ui" section names the scenes' objects ("Parent/Name" or
// "Name", in `widgets` and `places`) and the scenes themselves (`screens`):
// one line for each name no scene builds, at its JSON path, with the
// nearest names. Empty when every name resolves (or there is no section).
// The scenes are built, unwoken, with every optional part (the ad test
// panel), which the skin may dress too.
std::vector<std::string> checkUiNames(const scenes::GameAssets& assets);

}  // namespace app
