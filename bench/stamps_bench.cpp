// The chocolate spatula rubbed over one spot of the cake for 100,000 moved frames: a spot an
// earlier dab covers takes no new one, so the dabs and the memory stay as they were after
// the first few frames: figure spatula_rss_growth_mb_per_100000_frames (goal under 5 MB).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Figures.h"
#include "bench/ResidentMemory.h"
#include "bench/GameSession.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace {

constexpr int kMovedFrames = 100000;

void BM_SpatulaRubbingOneSpot(benchmark::State& state) {
    double growthMb = 0, dabs = 0;
    for (auto _ : state) {
        bench::Game g;
        if (!g.open(state)) break;
        engine::Engine& e = g.e();
        e.prefs().setInt("GDPR", 1);
        e.loadSceneNow("MorvelActivities");
        g.frames(2);
        // The chocolate corner and its spatula called in, as their hand-overs call them.
        e.sendMessage(e.find("ChocolateStation"), "InitiateObject");
        g.frames(60);
        e.sendMessage(e.find("ChocolateStation/Spatula"), "InitiateObject");
        g.frames(60);
        engine::GameObject* dabParent = e.find("ChocolateStation/Dabs");
        engine::GameObject* spatula = e.find("ChocolateStation/Spatula");
        if (!dabParent || !spatula) {
            state.SkipWithError("MorvelActivities has no ChocolateStation/Spatula and Dabs");
            break;
        }
        // The spatula's centre at screen (450, 550) puts its blade over the cake's top left.
        engine::Input& in = e.input();
        in.setPointerPosition({675, 492});  // the spatula at rest
        in.setButton(0, true);
        g.frame();
        for (int i = 1; i <= 12; ++i) {
            const float t = static_cast<float>(i) / 12;
            in.setPointerPosition({675 + (450 - 675) * t, 492 + (550 - 492) * t});
            g.frame();
        }
        // Warm: the first moves' dabs made, then to and fro over the one spot.
        auto rub = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                in.setPointerPosition({i % 2 ? 452.f : 448.f, 550});
                e.update(bench::kStep);
                e.endFrame();
            }
        };
        rub(1000);
        const double before = bench::residentMb();
        rub(kMovedFrames);
        growthMb = bench::residentMb() - before;
        dabs = static_cast<double>(dabParent->childCount());
        in.setButton(0, false);
        g.frame();
    }
    state.counters["rss_growth_mb"] = growthMb;
    state.counters["dabs"] = dabs;
}
BENCHMARK(BM_SpatulaRubbingOneSpot)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

PELVANO_FIGURE({"spatula_rss_growth_mb_per_100000_frames", 5, true,
                [] { return bench::counter("BM_SpatulaRubbingOneSpot/iterations:1", "rss_growth_mb"); }});
