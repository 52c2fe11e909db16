#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/behaviour.h"
#include "engine/component_pool_internal.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace pool = engine::component_pool;
using engine::GameObject;
using engine::Runtime;

namespace {

// Sizes no other engine type has, so each test sees its own slabs.
template <std::size_t Bytes>
struct Sized : engine::Behaviour {
  unsigned char payload[Bytes]{};
};
using Odd = Sized<424>;
using Churned = Sized<584>;
using Many = Sized<712>;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ComponentPoolTest, ComponentsOfOneSizeCreatedInARowLieBackToBack) {
  Runtime rt;
  std::vector<Odd*> made;
  for (int i = 0; i < 60; ++i) made.push_back(&GameObject::create("o").addComponent<Odd>());
  const std::size_t stride = pool::slotStride(sizeof(Odd));
  ASSERT_GE(stride, sizeof(Odd));
  // Each slab holds a run; only the step from one slab to the next jumps.
  const std::size_t perSlab = pool::kSlabBytes / stride;
  int jumps = 0;
  for (std::size_t i = 1; i < made.size(); ++i) {
    if (address(made[i]) != address(made[i - 1]) + stride) ++jumps;
  }
  EXPECT_LE(jumps, static_cast<int>(made.size() / perSlab) + 1);
  // Transforms are another size: they do not sit between the behaviours.
  EXPECT_NE(sizeof(engine::Transform), sizeof(Odd));
}

TEST(ComponentPoolTest, AFreedSlotGoesToTheNextComponentOfItsSizeAndEmptySlabsGoBack) {
  const pool::Stats before = pool::stats();
  {
    Runtime rt;
    GameObject& o = GameObject::create("o");
    Churned* first = &o.addComponent<Churned>();
    const void* firstSlot = first;
    engine::destroy(*first);
    rt.step();
    EXPECT_EQ(static_cast<const void*>(&o.addComponent<Churned>()), firstSlot);

    std::vector<GameObject*> objects;
    for (int i = 0; i < 500; ++i) {
      objects.push_back(&GameObject::create("m"));
      objects.back()->addComponent<Many>();
    }
    const std::size_t slabsWithMany = pool::stats().slabs;
    EXPECT_GE(slabsWithMany, before.slabs + 500 / (pool::kSlabBytes / pool::slotStride(sizeof(Many))));
    for (GameObject* m : objects) engine::destroy(*m);
    rt.step();
    // Of the twenty-odd slabs, all but one of the now empty ones went back to
    // the heap: at most one kept per size touched here (the two test sizes,
    // transforms) and one for what the runtime itself made.
    EXPECT_LE(pool::stats().slabs, before.slabs + 4);
  }
  // Tearing the runtime down returns every component it made, transforms too.
  EXPECT_EQ(pool::stats().liveSlots, before.liveSlots);
}

TEST(ComponentPoolTest, LargeAndOverAlignedComponentsComeFromTheHeap) {
  struct alignas(64) Aligned : engine::Behaviour {
    float lanes[16]{};
  };
  Runtime rt;
  GameObject& o = GameObject::create("o");
  const std::size_t live = pool::stats().liveSlots;
  auto& big = o.addComponent<Sized<pool::kLargestPooled + 64>>();
  auto& aligned = o.addComponent<Aligned>();
  EXPECT_EQ(address(&aligned) % 64, 0u);
  EXPECT_EQ(pool::stats().liveSlots, live);
  big.payload[pool::kLargestPooled] = 7;  // the whole object is there to write
  engine::destroy(big);
  engine::destroy(aligned);
  rt.step();
  EXPECT_EQ(o.components().size(), 1u);
}

TEST(ComponentPoolTest, ThreadsShareThePoolWithoutHandingOutASlotTwice) {
  const pool::Stats before = pool::stats();
  auto work = [](unsigned seed) {
    std::vector<std::pair<unsigned char*, unsigned char>> held;
    for (int i = 0; i < 20000; ++i) {
      seed = seed * 1103515245u + 12345u;
      if (held.size() < 64 && (seed >> 16) % 3 != 0) {
        auto* p = static_cast<unsigned char*>(pool::allocate(200));
        const auto mark = static_cast<unsigned char>(seed >> 24);
        std::memset(p, mark, 200);
        held.emplace_back(p, mark);
      } else if (!held.empty()) {
        auto [p, mark] = held.back();
        held.pop_back();
        if (std::any_of(p, p + 200, [mark](unsigned char b) { return b != mark; })) return false;
        pool::release(p, 200);
      }
    }
    for (auto& [p, mark] : held) pool::release(p, 200);
    return true;
  };
  bool ok[4]{};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) threads.emplace_back([&, t] { ok[t] = work(t + 1); });
  for (auto& t : threads) t.join();
  for (bool b : ok) EXPECT_TRUE(b);
  EXPECT_EQ(pool::stats().liveSlots, before.liveSlots);
}

}  // namespace
