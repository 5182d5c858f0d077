// Every-frame dispatch and timed-sequence wake-ups against their bare C++ equivalents. Each
// runs five times and the fastest counts, so a busy machine does not decide the ratios.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "bench/Figures.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// Shared by each benchmark here, so both sides of a ratio do the same number of calls or resumes
// per iteration.
constexpr int kObjects = 10000;

struct Ticker : Behaviour {
    int ticks = 0;
    void onUpdate() override { ++ticks; }
};

struct BareBase {
    virtual ~BareBase() = default;
    virtual void update() = 0;
};
struct BareTicker : BareBase {
    int ticks = 0;
    void update() override { ++ticks; }
};

void BM_BareVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<BareBase>> owned;
    // The timed loop walks plain pointers, while the vector above owns the objects and must
    // outlive it.
    std::vector<BareBase*> list;
    for (int i = 0; i < kObjects; ++i) {
        owned.push_back(std::make_unique<BareTicker>());
        list.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (BareBase* b : list) b->update();
        // Makes the compiler treat the tick counts as read, so it cannot drop or merge the
        // increments across iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareVirtualLoop)->Repetitions(5);

void BM_EngineFrameDispatch(benchmark::State& state) {
    Log::silence();
    Engine e;
    e.time().setFixedStep(1.f / 60);
    for (int i = 0; i < kObjects; ++i) e.createObject("t")->addComponent<Ticker>();
    e.step(0);  // first frames run
    for (auto _ : state) {
        e.step(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EngineFrameDispatch)->Repetitions(5);

// The engine's time is the numerator and true means at most: 80 us against 25 us gives 3.2, which
// meets the goal of 4.
PELVANO_FIGURE({"frame_dispatch_vs_bare_virtual_loop", 4, true,
                [] { return bench::ratio("BM_EngineFrameDispatch", "BM_BareVirtualLoop"); }});

// Bare coroutine: a suspended frame resumed by hand.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Creating the coroutine runs none of its body; the first resume does.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    // A plain handle with no destructor: whoever takes it must destroy the frame.
    std::coroutine_handle<promise_type> h;
};

// Never returns, so the handle can be resumed without end. The counter is held by pointer and must
// outlive the frame.
BareTask bareLoop(int* counter) {
    for (;;) {
        ++*counter;
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutineResume(benchmark::State& state) {
    int counter = 0;
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < kObjects; ++i) handles.push_back(bareLoop(&counter).h);
    // Brings each coroutine to its first co_await, so the timed passes only resume from there.
    for (auto h : handles) h.resume();
    for (auto _ : state) {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
    for (auto h : handles) h.destroy();
}
BENCHMARK(BM_BareCoroutineResume)->Repetitions(5);

// Does the same work per wake-up as the bare loop.
struct Waiter : Behaviour {
    Task loop(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame{};
        }
    }
};

// Only the scheduler's pass: 10,000 sequences each waiting one frame are resumed.
void BM_SequenceWakeUps(benchmark::State& state) {
    Log::silence();
    Engine e;
    e.time().setFixedStep(1.f / 60);
    int counter = 0;
    for (int i = 0; i < kObjects; ++i) {
        auto* w = e.createObject("w")->addComponent<Waiter>();
        w->startSequence("loop", w->loop(&counter));
    }
    e.step(0);
    for (auto _ : state) {
        // Calls the clock and the scheduler directly instead of e.step(), to keep the rest of a
        // frame out of the timing.
        e.time().advance(0);
        e.scheduler().resumeDue();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SequenceWakeUps)->Repetitions(5);

PELVANO_FIGURE({"sequence_wakeup_vs_bare_resume", 2, true,
                [] { return bench::ratio("BM_SequenceWakeUps", "BM_BareCoroutineResume"); }});

}  // namespace

// The floor for a wake-up: a bare coroutine that queues itself again, resumed from the queue.
namespace probe {
// Must point at a live vector before any coroutine below is resumed, since each one pushes itself
// there when it suspends.
std::vector<std::coroutine_handle<>>* q = nullptr;
struct Push {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { q->push_back(h); }
    void await_resume() const noexcept {}
};
BareTask loop(int* c) {
    for (;;) {
        ++*c;
        co_await Push{};
    }
}
void BM_BareQueuedResume(benchmark::State& state) {
    int counter = 0;
    std::vector<std::coroutine_handle<>> a, b;
    // Swapping and clearing keep both capacities, so requeueing 10,000 handles never allocates in
    // the timed loop.
    a.reserve(kObjects);
    b.reserve(kObjects);
    std::vector<std::coroutine_handle<>> all;
    for (int i = 0; i < kObjects; ++i) all.push_back(loop(&counter).h);
    q = &a;
    for (auto h : all) h.resume();
    for (auto _ : state) {
        // The handles queued by the last pass move to b and a is emptied to collect the next ones.
        // Resuming straight from a would push into the vector being walked and break the loop.
        std::swap(a, b);
        a.clear();
        q = &a;
        for (auto h : b) h.resume();
        benchmark::ClobberMemory();
    }
    // The loops never finish by themselves, so their frames are freed here, through the list that
    // the swaps leave alone.
    for (auto h : all) h.destroy();
}
BENCHMARK(BM_BareQueuedResume);
}  // namespace probe
