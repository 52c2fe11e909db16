#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/scene_catalog.h"

namespace app {

// The words the skin's entries may use, which the desktop front end draws by:
// a widget's `style` and `role`, and the nine points an element is pinned to.
inline constexpr const char* kWidgetStyles[] = {"primary", "secondary", "danger", "ad",
                                                "ghost",   "tile",      "clear",  "ring"};
inline constexpr const char* kWidgetRoles[] = {"back"};  // the way out of its panel
struct AnchorName {
  const char* name;
  float x, y;  // 0,0 lower left .. 1,1 upper right
};
inline constexpr AnchorName kAnchors[] = {
    {"top-left", 0, 1},    {"top", 0.5f, 1},       {"top-right", 1, 1},
    {"left", 0, 0.5f},     {"centre", 0.5f, 0.5f}, {"right", 1, 0.5f},
    {"bottom-left", 0, 0}, {"bottom", 0.5f, 0},    {"bottom-right", 1, 0},
};

// The content's "ui" section names the scenes' objects ("Parent/Name" or
// "Name", in `widgets` and `places`) and the scenes themselves (`screens`),
// and uses the words above: one line for each name no scene builds and each
// word the front end does not know, at its JSON path, with the nearest names. Empty when every name resolves (or there is no section).
// The scenes are built, unwoken, with every optional part (the ad test
// panel), which the skin may dress too; or, given `known` (the records of
// `skinNameRecords` for a content file equal to this one but for its "ui"
// section, which no builder reads), nothing is built and the names come from
// there, with the same lines.
std::vector<std::string> checkUiNames(const scenes::GameAssets& assets, std::string_view known = {});
// The names the check judges by, as records (`nameRecords`).
bool skinNameRecords(const scenes::GameAssets& assets, std::string& records, std::string& error);

}  // namespace app
