// Contact tracking: which collider pairs touch after each step, and the
// begin/end callbacks, delivered once the step is over.
#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"

namespace engine::physics_detail {

namespace {

// A solid contact begins within this gap, so a body resting on the ground
// counts as touching; a trigger overlap needs real penetration. Either ends
// when Bullet drops the last contact point of the pair.
constexpr float kSolidSlop = 0.01f;

std::pair<std::uint64_t, std::uint64_t> pairKey(std::uint64_t x, std::uint64_t y) {
  return x < y ? std::pair{x, y} : std::pair{y, x};
}

bool sameKey(const Touch& x, const Touch& y) { return x.lo == y.lo && x.hi == y.hi; }
bool keyLess(const Touch& x, const Touch& y) {
  return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

// Pairs whose sides are both asleep are skipped: nothing about them changes
// until one wakes, and collectContacts keeps them as they were.
template <class F>
void forEachPoint(btCollisionDispatcher& dispatcher, F&& visit) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0 || (!m->getBody0()->isActive() && !m->getBody1()->isActive())) continue;
    const auto* e0 = static_cast<const Entry*>(m->getBody0()->getUserPointer());
    const auto* e1 = static_cast<const Entry*>(m->getBody1()->getUserPointer());
    if (!e0 || !e1) continue;
    const bool trigger =
        !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      Collider* c0 = e0->colliderAt(p.m_index0);
      Collider* c1 = e1->colliderAt(p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Parts of one body never touch each other.
      if (c0->attachedRigidbody() && c0->attachedRigidbody() == c1->attachedRigidbody()) continue;
      visit(*c0, *c1, trigger, p);
    }
  }
}

Touch keyOf(Collider& c0, Collider& c1, std::uint64_t id0, std::uint64_t id1) {
  Touch t;
  const bool inOrder = id0 < id1;
  t.lo = inOrder ? id0 : id1;
  t.hi = inOrder ? id1 : id0;
  t.a = inOrder ? &c0 : &c1;
  t.b = inOrder ? &c1 : &c0;
  return t;
}

}  // namespace

void WorldImpl::forgetPairs(const Collider& c) {
  auto involves = [&c](const Touch& t) { return t.a == &c || t.b == &c; };
  std::erase_if(touching, involves);
  std::erase_if(thawed, involves);
  // Both sides of a frozen contact list its key; a stale key is skipped.
  if (const Entry* e = c.entry_) {
    for (const auto& key : e->frozen) {
      if (key.first == c.id_ || key.second == c.id_) frozen.erase(key);
    }
  }
}

void WorldImpl::thaw(Entry& e) {
  for (const auto& key : e.frozen) {
    auto it = frozen.find(key);
    if (it == frozen.end()) continue;
    thawed.push_back(it->second);
    frozen.erase(it);
  }
  e.frozen.clear();
}

void WorldImpl::collectContacts() {
  // A sleeper that woke takes its resting contacts back, so one that ends
  // is reported; until then they sit aside and cost nothing.
  for (Entry* e : simulated) {
    if (!e->frozen.empty() && e->object->isActive()) thaw(*e);
  }
  if (!thawed.empty()) {
    std::sort(thawed.begin(), thawed.end(), keyLess);
    thawed.erase(std::unique(thawed.begin(), thawed.end(), sameKey), thawed.end());
    const auto middle = static_cast<std::ptrdiff_t>(touching.size());
    touching.insert(touching.end(), thawed.begin(), thawed.end());
    std::inplace_merge(touching.begin(), touching.begin() + middle, touching.end(), keyLess);
    touching.erase(std::unique(touching.begin(), touching.end(), sameKey), touching.end());
    thawed.clear();
  }
  seen.clear();
  forEachPoint(*dispatcher, [this](Collider& c0, Collider& c1, bool trigger,
                                   const btManifoldPoint& p) {
    Touch t = keyOf(c0, c1, c0.id_, c1.id_);
    t.trigger = trigger;
    t.depth = p.getDistance();
    // Points of one pair come in runs; fold them as they arrive.
    if (!seen.empty() && sameKey(seen.back(), t)) {
      seen.back().depth = std::min(seen.back().depth, t.depth);
    } else {
      seen.push_back(t);
    }
  });
  std::sort(seen.begin(), seen.end(), [](const Touch& x, const Touch& y) {
    return keyLess(x, y) || (sameKey(x, y) && x.depth < y.depth);
  });
  seen.erase(std::unique(seen.begin(), seen.end(), sameKey), seen.end());

  auto asleep = [](const Collider& c) {
    const Entry* e = c.entry_;
    return e && e->object && !e->object->isActive();
  };
  auto freeze = [this](const Touch& t) {
    const std::pair<std::uint64_t, std::uint64_t> key{t.lo, t.hi};
    frozen.emplace(key, t);
    t.a->entry_->frozen.push_back(key);
    if (t.b->entry_ != t.a->entry_) t.b->entry_->frozen.push_back(key);
  };
  merged.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  bool solidEnter = false;
  auto event = [this](const Touch& t, bool enter) {
    ContactEvent ev;
    ev.a = t.a;
    ev.b = t.b;
    ev.trigger = t.trigger;
    ev.enter = enter;
    events.push_back(std::move(ev));
  };
  while (i < touching.size() || j < seen.size()) {
    if (j == seen.size() || (i < touching.size() && keyLess(touching[i], seen[j]))) {
      const Touch& t = touching[i++];
      if (asleep(*t.a) && asleep(*t.b)) {
        freeze(t);
      } else {
        event(t, false);
      }
    } else if (i == touching.size() || keyLess(seen[j], touching[i])) {
      const Touch& t = seen[j++];
      if (!frozen.empty() && frozen.erase({t.lo, t.hi}) > 0) {
        merged.push_back(t);  // a frozen contact seen again goes on unannounced
      } else if (t.depth < (t.trigger ? 0.0f : kSolidSlop)) {
        merged.push_back(t);
        event(t, true);
        solidEnter |= !t.trigger;
      }
    } else {
      merged.push_back(seen[j++]);
      ++i;
    }
  }
  touching.swap(merged);
  if (!solidEnter) return;

  // The contact points and the approach speed of the pairs that just began.
  for (ContactEvent& ev : events) {
    if (ev.trigger || !ev.enter) continue;
    auto velocity = [](const Collider& c) {
      const Entry* e = c.attachedRigidbody() ? c.attachedRigidbody()->entry_ : nullptr;
      return e ? e->lastVelocity : glm::vec3(0.0f);
    };
    ev.relativeVelocity = velocity(*ev.b) - velocity(*ev.a);
  }
  // Found by key, so a step in which thousands of contacts begin stays
  // linear in its points.
  std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, ContactEvent*>> began;
  for (ContactEvent& ev : events) {
    if (!ev.enter || ev.trigger || !ev.a || !ev.b) continue;
    began.push_back({pairKey(ev.a->id_, ev.b->id_), &ev});
  }
  std::sort(began.begin(), began.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  forEachPoint(*dispatcher, [&began](Collider& c0, Collider& c1, bool trigger,
                                     const btManifoldPoint& p) {
    if (trigger) return;
    const auto key = pairKey(c0.id_, c1.id_);
    auto it = std::lower_bound(began.begin(), began.end(), key,
                               [](const auto& x, const auto& k) { return x.first < k; });
    if (it == began.end() || it->first != key) return;
    ContactEvent& ev = *it->second;
    const bool straight = ev.a.get() == &c0;
    // Bullet's normal points from body 1 toward body 0.
    const glm::vec3 n = toGlm(p.m_normalWorldOnB);
    const glm::vec3 at = (toGlm(p.getPositionWorldOnA()) + toGlm(p.getPositionWorldOnB())) * 0.5f;
    ev.contacts.push_back({at, straight ? n : -n});
  });
}

namespace {

Collision describe(const Collider& other, const ContactEvent& ev, bool flip) {
  Collision c;
  c.collider = const_cast<Collider*>(&other);
  c.rigidbody = other.attachedRigidbody();
  c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
  c.relativeVelocity = flip ? -ev.relativeVelocity : ev.relativeVelocity;
  c.contacts = ev.contacts;
  if (flip) {
    for (ContactPoint& p : c.contacts) p.normal = -p.normal;
  }
  return c;
}

bool reportable(const GameObject& o) { return o.activeInHierarchy() && !o.destroyPending(); }

}  // namespace

void WorldImpl::dispatchContacts() {
  if (events.empty()) return;
  // Callbacks may change the world (disable colliders, deactivate objects),
  // so they see a list of their own and everything is looked up afresh.
  const std::vector<ContactEvent> batch = std::move(events);
  events.clear();
  std::vector<Ref<Behaviour>> receivers;
  for (const ContactEvent& ev : batch) {
    for (int side = 0; side < 2; ++side) {
      Collider* self = (side == 0 ? ev.a : ev.b).get();
      Collider* other = (side == 0 ? ev.b : ev.a).get();
      if (!self || !other) continue;
      Rigidbody* body = self->attachedRigidbody();
      GameObject& receiver = body ? body->gameObject() : self->gameObject();
      if (!reportable(receiver) || !reportable(other->gameObject())) continue;
      const Collision collision = ev.trigger ? Collision{} : describe(*other, ev, side == 1);
      receivers.clear();
      for (const auto& comp : receiver.components()) {
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers.emplace_back(b);
      }
      for (const Ref<Behaviour>& ref : receivers) {
        Behaviour* b = ref.get();
        Collider* o = (side == 0 ? ev.b : ev.a).get();
        if (!b || !o) continue;
        if (ev.trigger) {
          if (ev.enter) runtime.guard(*b, "onTriggerEnter", [&] { b->onTriggerEnter(*o); });
          else runtime.guard(*b, "onTriggerExit", [&] { b->onTriggerExit(*o); });
        } else {
          if (ev.enter) runtime.guard(*b, "onCollisionEnter", [&] { b->onCollisionEnter(collision); });
          else runtime.guard(*b, "onCollisionExit", [&] { b->onCollisionExit(collision); });
        }
      }
    }
  }
}

}  // namespace engine::physics_detail
