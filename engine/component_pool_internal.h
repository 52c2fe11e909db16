#pragma once

#include <cstddef>

namespace engine::component_pool {

// Components come from slabs shared by every component of the same size
// (rounded up to 16 bytes), so components created one after another lie one
// after another in memory and a frame pass over thousands of behaviours
// walks packed memory instead of hopping across the heap. A freed slot is
// reused by the next component of its size; a slab is returned to the heap
// once empty, except the last one of its size. Larger components and those
// aligned past 16 bytes go to the ordinary heap. Safe from any thread.
inline constexpr std::size_t kSlabBytes = 16 * 1024;
inline constexpr std::size_t kLargestPooled = 1024;

void* allocate(std::size_t size);
// `size` is the size the slot was allocated with (the object's dynamic type).
void release(void* slot, std::size_t size) noexcept;

// Distance between neighbouring slots of a pooled size.
std::size_t slotStride(std::size_t size);

struct Stats {
  std::size_t liveSlots = 0;  // pooled components alive
  std::size_t slabs = 0;      // slabs held, empty ones kept included
};
Stats stats();

}  // namespace engine::component_pool
