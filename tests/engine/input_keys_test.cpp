// Keys and mouse buttons read, frame by frame, as held, pressed and let go
// exactly as the sets of keys held before and after each frame's start
// say, whichever way they were set (by name or by button, pressed twice,
// let go unheld, pressed and let go between two frames, untouched).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "engine/input.h"

namespace {

TEST(InputKeysTest, EveryFrameAsTheSetsOfKeysHeldSay) {
  const std::vector<std::string> names = {"mouse 0", "mouse 1", "mouse 2", "mouse 7", "mouse -1", "w", "space"};
  std::mt19937 rng(5);
  engine::InputState in;
  std::set<std::string> next, held, pressed, released;
  const auto has = [](const std::set<std::string>& s, const std::string& k) { return s.count(k) > 0; };
  for (int frame = 0; frame < 3000; ++frame) {
    // Most frames touch nothing; some set a key or two, by name or as a button.
    const int changes = frame % 3 == 0 ? static_cast<int>(rng() % 4) : 0;
    for (int c = 0; c < changes; ++c) {
      const bool down = rng() % 2 == 0;
      const std::size_t which = rng() % names.size();
      if (which < 3 && rng() % 2 == 0) {
        in.setMouseButton(static_cast<int>(which), down);
      } else {
        in.setKey(names[which], down);
      }
      down ? void(next.insert(names[which])) : void(next.erase(names[which]));
    }
    in.beginFrame();
    pressed.clear();
    released.clear();
    for (const std::string& k : next) {
      if (!has(held, k)) pressed.insert(k);
    }
    for (const std::string& k : held) {
      if (!has(next, k)) released.insert(k);
    }
    held = next;
    for (int b = -1; b <= 7; ++b) {
      const std::string name = "mouse " + std::to_string(b);
      ASSERT_EQ(in.mouseButton(b), has(held, name)) << "frame " << frame << " button " << b;
      ASSERT_EQ(in.mouseButtonDown(b), has(pressed, name)) << "frame " << frame << " button " << b;
      ASSERT_EQ(in.mouseButtonUp(b), has(released, name)) << "frame " << frame << " button " << b;
    }
    for (const std::string& k : names) {
      ASSERT_EQ(in.key(k), has(held, k)) << "frame " << frame << " " << k;
      ASSERT_EQ(in.keyDown(k), has(pressed, k)) << "frame " << frame << " " << k;
      ASSERT_EQ(in.keyUp(k), has(released, k)) << "frame " << frame << " " << k;
    }
    ASSERT_EQ(in.nextKeys(), next);
  }
}

}  // namespace
