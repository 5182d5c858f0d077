// The tween engine against Debian's tweeny in the same binary: stepping 64,000 running
// float tweens one frame, making tweens, and heap allocations once the pools are warm.
#include <benchmark/benchmark.h>

#include <cstdint>  // tweeny uses the fixed-width integers without including this
#include <tweeny/tweeny.h>

#include <chrono>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Figures.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"

namespace {

using namespace engine;

constexpr int kTweens = 64000;
constexpr float kFrame = 1.f / 60;
constexpr int kFrameMs = 16;

// A component owning the float a tween drives (a gauge, a fill amount).
struct Gauge : Component {
    float level = 0;
};

std::vector<Gauge*> makeGauges(Engine& e, int n) {
    std::vector<Gauge*> gauges;
    gauges.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) gauges.push_back(e.createObject("gauge")->addComponent<Gauge>());
    return gauges;
}

// Durations from 0.5 s to 2 s, so loops turn round in different frames.
float durationOf(int i) { return 0.5f + 0.1f * static_cast<float>(i % 16); }

// Each tween drives the float of a component of its own, as fill amounts and fades do.
void BM_TweenStep(benchmark::State& state) {
    Engine e;
    auto gauges = makeGauges(e, kTweens);
    TweenManager& tw = e.tweens();
    for (int i = 0; i < kTweens; ++i)
        tw.value(gauges[static_cast<size_t>(i)], &gauges[static_cast<size_t>(i)]->level, 1, durationOf(i),
                 {.ease = Ease::OutQuad, .loops = -1, .loopType = LoopType::Yoyo, .id = i % 64});
    tw.update(kFrame);
    for (auto _ : state) tw.update(kFrame);
    benchmark::DoNotOptimize(gauges.back()->level);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStep)->Unit(benchmark::kMicrosecond);

// Tweeny has no loops; turning round at either end is the same yoyo for ever.
void BM_TweenyStep(benchmark::State& state) {
    Engine e;
    auto gauges = makeGauges(e, kTweens);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.f)
                             .to(1.f)
                             .during(static_cast<int>(durationOf(i) * 1000))
                             .via(tweeny::easing::quadraticOut));
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) {
            auto& t = tweens[i];
            gauges[i]->level = t.step(kFrameMs);
            float p = t.progress();
            if (p >= 1) t.backward();
            else if (p <= 0) t.forward();
        }
    }
    benchmark::DoNotOptimize(gauges.back()->level);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenyStep)->Unit(benchmark::kMicrosecond);

constexpr int kBatch = 1024;
// Code makes tweens on objects it has just been working on: the targets are in the cache,
// as tweeny's (which has none) are.
constexpr int kCreateTargets = 64;

// A batch of tweens made per iteration, timed by hand so clearing them away between
// batches stays out of the figure.
template <class Make, class Clear>
void timeBatches(benchmark::State& state, Make&& make, Clear&& clear) {
    for (int i = 0; i < kBatch; ++i) make(i);
    clear();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) make(i);
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        clear();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_TweenCreate(benchmark::State& state) {
    Engine e;
    auto gauges = makeGauges(e, kCreateTargets);
    TweenManager& tw = e.tweens();
    timeBatches(
        state,
        [&](int i) {
            Gauge* g = gauges[static_cast<size_t>(i % kCreateTargets)];
            tw.value(g, &g->level, 1, 1.5f,
                     {.ease = Ease::OutQuad, .loops = -1, .loopType = LoopType::Yoyo, .id = i % 64});
        },
        [&] { tw.killAll(); });
}
BENCHMARK(BM_TweenCreate)->UseManualTime();

void BM_TweenyCreate(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kBatch);
    timeBatches(
        state,
        [&](int) {
            tweens.push_back(tweeny::from(0.f).to(1.f).during(1500).via(tweeny::easing::quadraticOut));
            benchmark::DoNotOptimize(tweens.back());
        },
        [&] { tweens.clear(); });
}
BENCHMARK(BM_TweenyCreate)->UseManualTime();

// Rounds of every kind of tween, with ids and completion actions, made and run to the end.
void BM_TweenAllocationsAfterWarmup(benchmark::State& state) {
    constexpr int kObjects = 1024;
    Engine e;
    std::vector<GameObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
        GameObject* o = e.createObject("o");
        o->addComponent<Gauge>();
        o->addComponent<SpriteRenderer>();
        objects.push_back(o);
    }
    TweenManager& tw = e.tweens();
    int completions = 0;
    auto round = [&] {
        for (int i = 0; i < kObjects; ++i) {
            GameObject* o = objects[static_cast<size_t>(i)];
            auto* g = o->getComponent<Gauge>();
            TweenSettings s{.loops = 2, .loopType = LoopType::Yoyo};
            TweenHandle h;
            switch (i % 6) {
                case 0: s.id = "fill"; h = tw.value(g, &g->level, 1, 0.2f, s); break;
                case 1: s.id = i; h = tw.localMove(o, {1, 2, 3}, 0.2f, s); break;
                case 2: s.id = "door"; h = tw.localRotate(o, {0, 0, 720}, 0.2f, RotateMode::Literal, s); break;
                case 3: h = tw.punchScale(o, {1, 1, 1}, 0.2f, 10, 1, s); break;
                case 4: h = tw.localJump(o, {3, 0, 0}, 1, 2, 0.2f, s); break;
                default: s.relative = true; h = tw.fade(o->getComponent<SpriteRenderer>(), -1, 0.2f, s); break;
            }
            if (i % 3 != 0) h.onComplete([&completions, i] { completions += i & 1; });
        }
        tw.pause("door");
        tw.play("door");
        for (int f = 0; f < 60 && tw.runningCount() > 0; ++f) tw.update(kFrame);
    };
    round();
    round();
    uint64_t allocations = 0, made = 0;
    for (auto _ : state) {
        uint64_t before = bench::allocationCount();
        round();
        allocations += bench::allocationCount() - before;
        made += kObjects;
    }
    benchmark::DoNotOptimize(completions);
    state.counters["allocs_per_tween"] = static_cast<double>(allocations) / static_cast<double>(made);
}
BENCHMARK(BM_TweenAllocationsAfterWarmup);

PELVANO_FIGURE({"tween_step_vs_tweeny", 0.5, true, [] { return bench::ratio("BM_TweenStep", "BM_TweenyStep"); }});
PELVANO_FIGURE({"tween_create_vs_tweeny", 0.1, true,
                [] { return bench::ratio("BM_TweenCreate/manual_time", "BM_TweenyCreate/manual_time"); }});
PELVANO_FIGURE({"tween_allocs_per_tween_after_warmup", 0, true,
                [] { return bench::counter("BM_TweenAllocationsAfterWarmup", "allocs_per_tween"); }});

}  // namespace
