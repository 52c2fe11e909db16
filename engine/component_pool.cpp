#include "engine/component_pool_internal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TUMBLO_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUMBLO_POOL_ASAN 1
#endif
#endif

#ifdef TUMBLO_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define TUMBLO_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define TUMBLO_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define TUMBLO_POOL_POISON(p, n) ((void)(p), (void)(n))
#define TUMBLO_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::component_pool {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargestPooled / kGrain;
// The slab's bookkeeping takes its first line; slots start on the next one.
constexpr std::size_t kHeaderBytes = 64;
#ifdef TUMBLO_POOL_ASAN
// A poisoned gap after each slot, so running off the end of a component is
// still caught although its neighbour is packed right behind it.
constexpr std::size_t kRedzone = 16;
#else
constexpr std::size_t kRedzone = 0;
#endif

struct FreeSlot {
  FreeSlot* next;
};

struct Slab {
  Slab* prev;  // in its size's list of slabs with a free slot
  Slab* next;
  FreeSlot* freed;
  std::size_t fresh;  // slots handed out from the untouched end so far
  std::size_t live;
  std::size_t sizeClass;
  bool open;  // on its size's list
};
static_assert(sizeof(Slab) <= kHeaderBytes);

constexpr std::size_t slotBytes(std::size_t sizeClass) { return (sizeClass + 1) * kGrain; }
constexpr std::size_t strideBytes(std::size_t sizeClass) { return slotBytes(sizeClass) + kRedzone; }
constexpr std::size_t capacity(std::size_t sizeClass) {
  return (kSlabBytes - kHeaderBytes) / strideBytes(sizeClass);
}
static_assert(capacity(kClasses - 1) >= 8, "a slab holds a handful of the largest components");

struct SizeClass {
  Slab* open = nullptr;  // the head is allocated from first
  std::size_t slabs = 0;
};

struct Pool {
  std::mutex mutex;
  std::array<SizeClass, kClasses> classes{};
  std::size_t liveSlots = 0;
  std::size_t slabs = 0;
};

// Never destroyed: a component may outlive static destruction's order.
Pool& pool() {
  static Pool* const instance = new Pool();
  return *instance;
}

unsigned char* slotsOf(Slab* s) { return reinterpret_cast<unsigned char*>(s) + kHeaderBytes; }

void linkOpen(SizeClass& c, Slab* s) {
  s->prev = nullptr;
  s->next = c.open;
  if (c.open) c.open->prev = s;
  c.open = s;
  s->open = true;
}

void unlinkOpen(SizeClass& c, Slab* s) {
  if (s->prev) s->prev->next = s->next;
  else c.open = s->next;
  if (s->next) s->next->prev = s->prev;
  s->prev = s->next = nullptr;
  s->open = false;
}

Slab* newSlab(std::size_t sizeClass) {
  void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
  if (!memory) throw std::bad_alloc();
  auto* s = static_cast<Slab*>(memory);
  *s = Slab{nullptr, nullptr, nullptr, 0, 0, sizeClass, false};
  TUMBLO_POOL_POISON(slotsOf(s), kSlabBytes - kHeaderBytes);
  return s;
}

void freeSlab(Slab* s) {
  TUMBLO_POOL_UNPOISON(slotsOf(s), kSlabBytes - kHeaderBytes);
  std::free(s);
}

}  // namespace

void* allocate(std::size_t size) {
  if (size == 0 || size > kLargestPooled) return ::operator new(size);
  const std::size_t sizeClass = (size + kGrain - 1) / kGrain - 1;
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  SizeClass& c = p.classes[sizeClass];
  Slab* s = c.open;
  if (!s) {
    s = newSlab(sizeClass);
    linkOpen(c, s);
    ++c.slabs;
    ++p.slabs;
  }
  unsigned char* slot;
  if (s->freed) {
    slot = reinterpret_cast<unsigned char*>(s->freed);
    TUMBLO_POOL_UNPOISON(slot, slotBytes(sizeClass));
    s->freed = s->freed->next;
  } else {
    slot = slotsOf(s) + s->fresh * strideBytes(sizeClass);
    TUMBLO_POOL_UNPOISON(slot, slotBytes(sizeClass));
    ++s->fresh;
  }
  ++s->live;
  ++p.liveSlots;
  if (!s->freed && s->fresh == capacity(sizeClass)) unlinkOpen(c, s);
  return slot;
}

void release(void* slot, std::size_t size) noexcept {
  if (!slot) return;
  if (size == 0 || size > kLargestPooled) {
    ::operator delete(slot);
    return;
  }
  const std::size_t sizeClass = (size + kGrain - 1) / kGrain - 1;
  auto* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(slot) &
                                    ~static_cast<std::uintptr_t>(kSlabBytes - 1));
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  SizeClass& c = p.classes[sizeClass];
  auto* freed = static_cast<FreeSlot*>(slot);
  freed->next = s->freed;
  s->freed = freed;
  TUMBLO_POOL_POISON(slot, slotBytes(sizeClass));
  --s->live;
  --p.liveSlots;
  if (!s->open) linkOpen(c, s);
  // An empty slab goes back to the heap unless it is its size's last one,
  // so a component made and freed over and over does not churn slabs.
  if (s->live == 0 && c.slabs > 1) {
    unlinkOpen(c, s);
    --c.slabs;
    --p.slabs;
    freeSlab(s);
  }
}

std::size_t slotStride(std::size_t size) {
  return strideBytes((std::max<std::size_t>(size, 1) + kGrain - 1) / kGrain - 1);
}

Stats stats() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  return Stats{p.liveSlots, p.slabs};
}

}  // namespace engine::component_pool
