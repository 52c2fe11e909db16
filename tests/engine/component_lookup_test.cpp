#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

using engine::Component;
using engine::GameObject;
using engine::Runtime;

namespace {

struct Tagged : engine::Behaviour {};
template <int N>
struct Plain final : engine::Behaviour {};
template <int N>
struct Marked final : Tagged {};

// What a plain dynamic_cast over the components answers.
template <class T>
std::vector<T*> castEach(const GameObject& o) {
  std::vector<T*> out;
  for (const auto& c : o.components()) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
void expectLikeDynamicCast(const GameObject& o) {
  const std::vector<T*> cast = castEach<T>(o);
  EXPECT_EQ(o.getComponents<T>(), cast) << typeid(T).name();
  EXPECT_EQ(o.getComponent<T>(), cast.empty() ? nullptr : cast.front()) << typeid(T).name();
}

template <int... N>
void addAll(GameObject& o, std::integer_sequence<int, N...>) {
  (o.addComponent<Plain<N>>(), ...);
  (o.addComponent<Marked<N>>(), ...);
}

template <int... N>
void expectAll(const GameObject& o, std::integer_sequence<int, N...>) {
  (expectLikeDynamicCast<Plain<N>>(o), ...);
  (expectLikeDynamicCast<Marked<N>>(o), ...);
}

// Lookups by type remember each class's answer; with more classes than the
// memory holds, asked in turn, about bases and exact classes, on objects
// holding different sets, every answer is still what dynamic_cast says.
TEST(ComponentLookupTest, LookupsByTypeAnswerAsDynamicCastAcrossManyClasses) {
  Runtime rt;
  GameObject& many = GameObject::create("Many");
  addAll(many, std::make_integer_sequence<int, 24>());
  GameObject& few = GameObject::create("Few");
  few.addComponent<Marked<30>>();
  few.addComponent<Plain<3>>();
  for (int round = 0; round < 3; ++round) {
    for (const GameObject* o : {&many, &few}) {
      expectLikeDynamicCast<Tagged>(*o);
      expectLikeDynamicCast<engine::Behaviour>(*o);
      expectLikeDynamicCast<Component>(*o);
      expectLikeDynamicCast<engine::Transform>(*o);
      expectLikeDynamicCast<Marked<30>>(*o);
      expectAll(*o, std::make_integer_sequence<int, 24>());
    }
  }
  EXPECT_EQ(many.getComponents<Tagged>().size(), 24u);
  EXPECT_EQ(few.getComponent<Tagged>(), few.getComponent<Marked<30>>());
  EXPECT_NE(few.getComponent<Tagged>(), nullptr);
}

}  // namespace
