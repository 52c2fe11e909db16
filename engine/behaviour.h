#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/pass.h"
#include "engine/sequence.h"

namespace engine {

class Collider;
struct Collision;
struct GuiEvent;
class InvokeRecord;

// Identifies a delayed call by its member function ("delayed call by name").
struct InvokeKey {
  std::type_index type = typeid(void);
  std::array<unsigned char, 16> bytes{};
  friend bool operator==(const InvokeKey&, const InvokeKey&) = default;

  template <class T>
  static InvokeKey of(void (T::*method)()) {
    static_assert(sizeof(method) <= sizeof(InvokeKey::bytes));
    InvokeKey key;
    key.type = typeid(T);
    std::memcpy(key.bytes.data(), &method, sizeof(method));
    return key;
  }
};

// A component with an enabled flag and the engine's lifecycle callbacks.
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Active in the hierarchy and enabled: has had onEnable() and not onDisable().
  bool isActiveAndEnabled() const { return running_; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The frame passes. A behaviour that does not override one is dropped from
  // that pass's list after its first call (the default marks it), so a frame
  // costs only the callbacks that do something.
  virtual void update() { markDefault(Pass::Update); }
  virtual void lateUpdate() { markDefault(Pass::LateUpdate); }
  virtual void fixedUpdate() { markDefault(Pass::FixedUpdate); }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  // When an overlap or a solid contact ends (not when a side leaves the world).
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onGui(const GuiEvent&) { markDefault(Pass::Gui); }
  virtual void onAnimatorIk(int /*layer*/) {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationPause(bool /*paused*/) {}

  // Delayed calls on game time. They fire even while the object is inactive
  // and are cancelled when this component is destroyed.
  template <class T>
  void invoke(void (T::*method)(), double seconds) {
    schedule(InvokeKey::of(method), bind(method), seconds, 0.0);
  }
  template <class T>
  void invokeRepeating(void (T::*method)(), double seconds, double rate) {
    schedule(InvokeKey::of(method), bind(method), seconds, rate);
  }
  template <class T>
  void cancelInvoke(void (T::*method)()) {
    cancel(InvokeKey::of(method));
  }
  void cancelInvoke();
  template <class T>
  bool isInvoking(void (T::*method)()) const {
    return invoking(InvokeKey::of(method));
  }
  bool isInvoking() const;

  // Timed sequences. Starting runs the body at once up to its first wait;
  // deactivating the object stops them.
  SequenceHandle startSequence(Sequence sequence);
  SequenceHandle startSequence(std::string name, Sequence sequence);
  void stopSequence(const SequenceHandle& handle);
  void stopSequence(std::string_view name);
  void stopAllSequences();
  std::size_t runningSequences() const;

 protected:
  // For a frame callback (update() by default) that only moves what is
  // drawn or sets what is heard, asked first: true in a runtime nobody sees
  // or hears (RuntimeOptions::unseen), and then this behaviour's type leaves
  // that pass as one that does not override it. Nothing the game decides
  // may read what such a callback does.
  bool unseen(Pass pass = Pass::Update);

 private:
  friend class Lifecycle;
  friend class SequenceState;
  friend class InvokeRecord;

  template <class T>
  std::function<void()> bind(void (T::*method)()) {
    static_assert(std::is_base_of_v<Behaviour, T>, "delayed calls take a method of a behaviour");
    T* self = dynamic_cast<T*>(this);
    return [self, method] { (self->*method)(); };
  }
  void schedule(const InvokeKey& key, std::function<void()> call, double seconds, double rate);
  void cancel(const InvokeKey& key);
  bool invoking(const InvokeKey& key) const;
  void forget(const SequenceState* state);
  void forget(const InvokeRecord* record);

  void markDefault(Pass pass) {
    defaultPasses_ |= passBit(pass);
    defaultRan_ = true;
  }
  static constexpr unsigned char passBit(Pass pass) {
    return static_cast<unsigned char>(1u << static_cast<unsigned>(pass));
  }

  // Set by any default callback on this thread: the pass loop looks at the
  // behaviour it just called only when this is set, so a frame reads nothing
  // of a behaviour but what the call itself reads.
  static constinit inline thread_local bool defaultRan_ = false;

  // Sequences and delayed calls, made on the first one: most behaviours
  // never start either, and without them a behaviour fits one cache line.
  struct Timed {
    std::vector<std::shared_ptr<SequenceState>> sequences;
    std::vector<std::shared_ptr<InvokeRecord>> invokes;
  };
  Timed& timed();

  // The lifecycle's bookkeeping, kept together in the object's first bytes.
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool started_ : 1 = false;
  bool running_ : 1 = false;
  // Passes whose default (empty) callback ran since the lifecycle last looked.
  unsigned char defaultPasses_ = 0;
  std::int32_t runningIndex_ = -1;
  std::array<std::int32_t, kPassCount> passIndex_{-1, -1, -1, -1};
  std::unique_ptr<Timed> timed_;
};

}  // namespace engine
