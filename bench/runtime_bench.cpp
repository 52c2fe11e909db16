// Per-frame cost of the runtime's bookkeeping next to the bare work it wraps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace {

constexpr int kCount = 10000;

struct Empty : engine::Behaviour {
  void update() override {}
};

// The baseline: the same number of virtual calls through a plain vector.
struct Base {
  virtual ~Base() = default;
  virtual void update() {}
};
struct Derived : Base {
  void update() override {}
};
struct Other : Base {
  void update() override { benchmark::ClobberMemory(); }
};

// Opaque to the optimiser, so the loop below really dispatches.
[[gnu::noinline]] std::unique_ptr<Base> makeItem(int kind) {
  if (kind < 0) return std::make_unique<Other>();
  return std::make_unique<Derived>();
}

void BM_BareVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> owned;
  std::vector<Base*> items;
  for (int i = 0; i < kCount; ++i) {
    owned.push_back(makeItem(static_cast<int>(state.range(0)) + i));
    items.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (Base* b : items) b->update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareVirtualLoop)->Arg(0);

// The same virtual calls over the very behaviours the runtime updates, so
// memory layout is equal and only the runtime's bookkeeping differs.
void BM_BareLoopOverBehaviours(benchmark::State& state) {
  engine::Runtime rt;
  std::vector<engine::Behaviour*> items;
  for (int i = 0; i < kCount; ++i) {
    items.push_back(&engine::GameObject::create("o").addComponent<Empty>());
  }
  rt.step();
  for (auto _ : state) {
    for (engine::Behaviour* b : items) b->update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareLoopOverBehaviours);

// Only the update pass, so it compares like with like.
void BM_UpdatePass10k(benchmark::State& state) {
  engine::Runtime rt;
  for (int i = 0; i < kCount; ++i) engine::GameObject::create("o").addComponent<Empty>();
  rt.step();  // starts
  for (auto _ : state) {
    rt.lifecycle().runUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UpdatePass10k);

// A whole frame with 10,000 behaviours (update, fixed steps, late update).
void BM_FullFrame10k(benchmark::State& state) {
  engine::Runtime rt;
  for (int i = 0; i < kCount; ++i) engine::GameObject::create("o").addComponent<Empty>();
  rt.step();
  for (auto _ : state) rt.step();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FullFrame10k);

// The frame against its fair floor, interleaved: each iteration times one
// whole frame over N behaviours (one overriding update(), as most game
// components do) and one bare loop of N virtual calls over tightly packed
// objects (contiguous, 16 bytes each). Both see the same cache state history;
// the ratio counter is the figure to watch.
void BM_FrameVsPackedVirtualLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  engine::Runtime rt;
  for (std::size_t i = 0; i < n; ++i) engine::GameObject::create("o").addComponent<Empty>();
  rt.step();
  rt.step();
  std::vector<Derived> packed(n);
  std::vector<Base*> items;
  items.reserve(n);
  for (auto& d : packed) items.push_back(&d);
  using Clock = std::chrono::steady_clock;
  double frameNs = 0.0;
  double bareNs = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    rt.step();
    const auto t1 = Clock::now();
    for (Base* b : items) b->update();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frameNs / iterations / 1000.0;
  state.counters["bare_us"] = bareNs / iterations / 1000.0;
  state.counters["ratio"] = frameNs / bareNs;
}
BENCHMARK(BM_FrameVsPackedVirtualLoop)->Arg(10000)->Arg(100000);

struct Waiter : engine::Behaviour {
  engine::Sequence longWait() { co_await engine::waitSeconds(1e9); }
  engine::Sequence polling() {
    co_await engine::waitUntil([] { return false; });
  }
  void never() {}
};

void BM_FrameWith10kWaitingSequences(benchmark::State& state) {
  engine::Runtime rt;
  auto& w = engine::GameObject::create("w").addComponent<Waiter>();
  for (int i = 0; i < kCount; ++i) w.startSequence(w.longWait());
  rt.step();
  for (auto _ : state) rt.step();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameWith10kWaitingSequences);

void BM_FrameWith10kPollingSequences(benchmark::State& state) {
  engine::Runtime rt;
  auto& w = engine::GameObject::create("w").addComponent<Waiter>();
  for (int i = 0; i < kCount; ++i) w.startSequence(w.polling());
  rt.step();
  for (auto _ : state) rt.step();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameWith10kPollingSequences);

void BM_FrameWith10kPendingDelayedCalls(benchmark::State& state) {
  engine::Runtime rt;
  auto& w = engine::GameObject::create("w").addComponent<Waiter>();
  for (int i = 0; i < kCount; ++i) w.invoke(&Waiter::never, 1e9);
  rt.step();
  for (auto _ : state) rt.step();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameWith10kPendingDelayedCalls);

// Timers that really wake: N sequences and N repeating delayed calls, each
// with its own period spread over 0.02–0.5 s, so a frame fires a few
// thousand of each while the rest wait. Reported per item per frame.
struct Ticker : engine::Behaviour {
  engine::Sequence loop(double period) {
    for (;;) {
      co_await engine::waitSeconds(period);
      ++wakes;
    }
  }
  void tick() { ++wakes; }
  long wakes = 0;
};

double spreadPeriod(std::size_t i) { return 0.02 + 0.48 * static_cast<double>((i * 7919) % 1000) / 1000.0; }

void BM_FrameWithWakingSequences(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  engine::Runtime rt;
  auto& t = engine::GameObject::create("t").addComponent<Ticker>();
  for (std::size_t i = 0; i < n; ++i) t.startSequence(t.loop(spreadPeriod(i)));
  for (int i = 0; i < 60; ++i) rt.step();  // past the first round of wakes
  const long before = t.wakes;
  for (auto _ : state) rt.step();
  state.counters["ns_per_item"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(n) * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["wakes_per_frame"] =
      static_cast<double>(t.wakes - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithWakingSequences)->Arg(10000)->Arg(100000);

void BM_FrameWithWakingDelayedCalls(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  engine::Runtime rt;
  std::vector<Ticker*> tickers;
  // A delayed call is keyed by method per component: one component each.
  for (std::size_t i = 0; i < n; ++i) {
    auto& t = engine::GameObject::create("t").addComponent<Ticker>();
    t.invokeRepeating(&Ticker::tick, spreadPeriod(i), spreadPeriod(i));
    tickers.push_back(&t);
  }
  for (int i = 0; i < 60; ++i) rt.step();
  for (auto _ : state) rt.step();
  long wakes = 0;
  for (Ticker* t : tickers) wakes += t->wakes;
  state.counters["ns_per_item"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(n) * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["wakes_total"] = static_cast<double>(wakes);
}
BENCHMARK(BM_FrameWithWakingDelayedCalls)->Arg(10000)->Arg(100000);

void BM_EmptyFrame(benchmark::State& state) {
  engine::Runtime rt;
  rt.step();
  for (auto _ : state) rt.step();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
