// The broadphase meets settled objects through a packed list of its fixed
// tree's leaves instead of walking the tree, and keeps each moving body's
// neighbours from it while the tree stands; a moving body's pairs with the
// other moving ones are checked against a list of that set's leaves, the
// tree walked only when a new pair is to be added. The order pairs are found in
// drives the solver, so a world stepped with the list must move exactly as
// one stepped walking the tree the way Bullet does: the same poses to the
// last bit and the same contacts in the same order.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/physics/physics_internal.h"
#include "physics_fixture.h"

namespace t = tumblo::test;

namespace {

struct Drive {
  std::vector<std::string> contacts;
  std::vector<glm::vec3> positions;
  std::vector<glm::quat> rotations;
};

// A truck drives over a row of kerbs made one at a time (a deep chain in a
// tree built by insertion) through crates that fall, settle, sleep and
// move into the fixed tree, and are knocked awake, removed and made again.
Drive drive(bool walkTree) {
  engine::physics_detail::setTreesWalked(walkTree);
  Drive out;
  {
    engine::Runtime rt{t::oneStepPerFrame()};
    engine::PhysicsWorld& world = engine::PhysicsWorld::of(rt);
    t::ground();
    for (int k = 0; k < 50; ++k) {
      t::box("Kerb" + std::to_string(k), {-3.0f + 0.12f * static_cast<float>(k % 5), 0.05f, 4.0f + 0.9f * k},
             {1.5f, 0.1f, 0.4f});
      engine::RaycastHit hit;
      world.raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit);
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<float> side(-6.0f, 6.0f), along(0.0f, 100.0f), unit(0.0f, 1.0f);
    std::vector<engine::Rigidbody*> crates;
    auto crate = [&](int n) {
      engine::GameObject& c = t::box("Crate" + std::to_string(n), {side(random), 0.6f + 3.0f * unit(random), along(random)},
                                     {0.8f, 0.8f, 0.8f});
      c.addComponent<t::ContactLog>(&out.contacts);
      crates.push_back(&t::body(c, 30.0f));
    };
    for (int n = 0; n < 30; ++n) crate(n);
    t::Vehicle truck = t::truck({-1.0f, 1.2f, -8.0f});
    truck.root->addComponent<t::ContactLog>(&out.contacts);
    for (int step = 0; step < 900; ++step) {
      truck.drive(step < 600 ? 9000.0f : 0.0f, step < 600 ? 0.0f : 20000.0f);
      if (step % 120 == 60) crates[static_cast<std::size_t>(step / 120) % crates.size()]->setVelocity({0.0f, 3.0f, 2.0f});
      // Dropped across two kerbs at once: two new pairs in one move.
      if (step % 50 == 25) {
        const float z = 4.45f + 0.9f * static_cast<float>((step / 50) % 40);
        crates[static_cast<std::size_t>(step / 50) % crates.size()]->gameObject().transform().setPosition({-3.0f, 0.5f, z});
      }
      if (step % 150 == 90) {
        engine::destroy(crates.front()->gameObject());
        crates.erase(crates.begin());
        crate(100 + step);
      }
      rt.step();
      out.positions.push_back(truck.rb->position());
      out.rotations.push_back(truck.rb->rotation());
      for (engine::Rigidbody* c : crates) out.positions.push_back(c->position());
    }
    EXPECT_GT(truck.rb->position().z, 30.0f) << "the truck should drive over the kerbs";
  }
  engine::physics_detail::setTreesWalked(false);
  return out;
}

// A crate drifting slowly without gravity past a row of posts, towards one
// put up after it set off: that post settles into the fixed tree while the
// crate's box has not gone far.
Drive drift(bool walkTree) {
  engine::physics_detail::setTreesWalked(walkTree);
  Drive out;
  {
    engine::Runtime rt{t::oneStepPerFrame()};
    t::ground();
    for (int k = 0; k < 20; ++k) t::box("Pole" + std::to_string(k), {2.0f * k, 3.0f, 2.0f}, {0.3f, 6.0f, 0.3f});
    engine::GameObject& drifter = t::box("Drifter", {0.0f, 5.0f, 0.0f}, {0.8f, 0.8f, 0.8f});
    drifter.addComponent<t::ContactLog>(&out.contacts);
    engine::Rigidbody& crate = t::body(drifter, 30.0f, false);
    for (int step = 0; step < 400; ++step) {
      if (step == 10) crate.setVelocity({1.0f, 0.0f, 0.0f});
      if (step == 150) t::box("Post", {4.8f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
      rt.step();
      out.positions.push_back(crate.position());
    }
    EXPECT_LT(crate.position().x, 4.0f) << "the drifting crate should stop at the post";
  }
  engine::physics_detail::setTreesWalked(false);
  return out;
}

TEST(BroadphaseFixedList, ACrateMeetsWhatSettledNearItAfterItSetOff) {
  const Drive listed = drift(false);
  const Drive walked = drift(true);
  EXPECT_EQ(listed.contacts, walked.contacts);
  ASSERT_EQ(listed.positions.size(), walked.positions.size());
  for (std::size_t i = 0; i < listed.positions.size(); ++i) ASSERT_EQ(listed.positions[i], walked.positions[i]) << "step " << i;
}

TEST(BroadphaseFixedList, AWorldMovesExactlyAsWhenTheFixedTreeIsWalked) {
  const Drive listed = drive(false);
  const Drive walked = drive(true);
  EXPECT_EQ(listed.contacts, walked.contacts);
  ASSERT_EQ(listed.positions.size(), walked.positions.size());
  for (std::size_t i = 0; i < listed.positions.size(); ++i) ASSERT_EQ(listed.positions[i], walked.positions[i]) << i;
  ASSERT_EQ(listed.rotations, walked.rotations);
  // The comparison means something only if the truck met things.
  EXPECT_GT(listed.contacts.size(), 10u);
}

}  // namespace
