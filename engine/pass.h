#pragma once

#include <cstddef>

namespace engine {

// The per-frame callbacks the lifecycle keeps a list of behaviours for.
enum class Pass : unsigned char { FixedUpdate, Update, LateUpdate, Gui };
inline constexpr std::size_t kPassCount = 4;

}  // namespace engine
