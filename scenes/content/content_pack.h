#pragma once

#include <optional>
#include <string_view>

namespace scenes {

struct GameContent;

// The content `packContent` packed, read back; nullopt when the form is cut
// short, or when the UI's pictures are no longer those it was judged against.
std::optional<GameContent> unpackContent(std::string_view packed);

}  // namespace scenes
