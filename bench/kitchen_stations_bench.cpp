// The kitchen "MorvelActivities" at 720 x 1280 on the game's own data and art, played from
// its first station to the ninth by the end-to-end test's scripts (tests/e2e/KitchenScript.h),
// every frame drawn. As in a run, the start-up scene comes first: its sound manager plays the
// kitchen's sounds (a one-off sound is an object made for it) and its ads load meanwhile.
//
// - The engine's work of each frame (the frame's update, the draw list and the texture
//   uploads, without the renderer's filling of pixels), as a share of the 16.7 ms budget:
//   the median and the worst frame of the whole run. The run is played three times and a
//   frame's share is its median over the three, so a frame that the loaded machine held up
//   once is not taken for a slow frame of the game.
// - The heap allocations made in the frames after each station's first frame, per frame
//   (of the first run: later runs find the process's caches warm):
//   a station's first frame makes what the station needs (its tweens, its sounds, the
//   textures its masks compose into); what comes later is what play costs frame by frame.
//   A stamp's clone of its mask (peeling, eating, icing) is what the stamp is and is
//   counted apart (bench/StampClones.cpp): the figure is every other allocation.
// - The frames drawn headless by the front end (SDL's software renderer) against a bare SDL
//   loop drawing the same frame's final quads with the same renderer, frame by frame in the
//   same run (bench/DrawReplay.h): the ratio of their medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "bench/AllocationCounter.h"
#include "bench/DrawReplay.h"
#include "bench/Figures.h"
#include "bench/GameSession.h"
#include "tests/e2e/KitchenScript.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetNs = 1e9 / 60;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The scripts' host: a frame is whatever the benchmark makes of it.
class StationsHost : public script::Host {
public:
    StationsHost(bench::Game& g, std::function<void()> frame) : g_(g), frame_(std::move(frame)) {}
    engine::Engine& engine() override { return g_.e(); }
    void frame() override { frame_(); }
    bool quitting() override { return false; }
    bool screenshot(const std::string&, std::string& error) override {
        error = "the benchmark takes no screenshots";
        return false;
    }

private:
    bench::Game& g_;
    std::function<void()> frame_;
};

// Plays the nine stations on G with FRAME as each frame; STARTED(k) is called before
// station k's first frame. False with the reason skipped on STATE.
bool playStations(benchmark::State& state, bench::Game& g, const std::function<void()>& frame,
                  const std::function<void(size_t)>& started) {
    g.e().prefs().setInt("GDPR", 1);
    g.e().loadSceneNow("Startup");
    g.e().step(bench::kStep);  // its first hooks
    g.e().loadSceneNow("MorvelActivities");
    StationsHost host(g, frame);
    const std::vector<std::string> stations = kitchen_script::stations();
    for (size_t k = 0; k < stations.size(); ++k) {
        script::Parsed parsed = script::parseScript(stations[k]);
        if (!parsed.errors.empty()) {
            state.SkipWithError(("station " + std::to_string(k + 1) + ": its script does not parse").c_str());
            return false;
        }
        started(k);
        if (auto f = script::run(host, parsed.steps)) {
            state.SkipWithError(("station " + std::to_string(k + 1) + ": " + script::describe(*f, "kitchen")).c_str());
            return false;
        }
    }
    return true;
}

constexpr int kEngineRuns = 3;

void BM_KitchenStationsEngineWork(benchmark::State& state) {
    std::vector<std::vector<double>> runs;
    uint64_t laterAllocations = 0, laterFrames = 0, allocatingFrames = 0, stampAllocations = 0;
    for (auto _ : state) {
        const bool counting = runs.empty();
        std::vector<double>& shares = runs.emplace_back();
        bench::Game g;
        if (!g.open(state)) return;
        engine::Engine& e = g.e();
        engine::DrawList list;
        bench::Uploads uploads(e.assets());
        bool firstOfStation = false;
        double total = 0;
        auto frame = [&] {
            const uint64_t before = bench::allocationCount(), asideBefore = bench::setAsideCount();
            double seconds = 0;
            {
                // Traced over the counted span only: the benchmark's own records come after.
                const bench::TraceAllocations traced(counting && !firstOfStation);
                const auto t0 = Clock::now();
                e.update(bench::kStep);
                list.build(e);
                uploads.of(list);
                e.endFrame();
                seconds = secondsSince(t0);
            }
            const uint64_t made = bench::allocationCount() - before;
            const uint64_t stamps = bench::setAsideCount() - asideBefore;
            total += seconds;
            shares.push_back(seconds * 1e9 / kBudgetNs);
            if (counting && !firstOfStation) {
                laterAllocations += made;
                stampAllocations += stamps;
                ++laterFrames;
                allocatingFrames += made > 0;
            }
            firstOfStation = false;
        };
        if (!playStations(state, g, frame, [&](size_t) { firstOfStation = true; })) return;
        state.SetIterationTime(total);
    }
    // Frame k's share: its median over the runs (they play the same frames).
    size_t frames = runs.empty() ? 0 : runs[0].size();
    for (const std::vector<double>& r : runs) frames = std::min(frames, r.size());
    std::vector<double> shares(frames);
    for (size_t k = 0; k < frames; ++k) {
        std::vector<double> of;
        for (const std::vector<double>& r : runs) of.push_back(r[k]);
        shares[k] = bench::median(of);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["median_share"] = bench::median(shares);
    state.counters["worst_share"] = shares.empty() ? 0 : *std::max_element(shares.begin(), shares.end());
    state.counters["allocs_per_later_frame"] =
        laterFrames ? static_cast<double>(laterAllocations) / static_cast<double>(laterFrames) : 0;
    state.counters["allocating_later_frames"] = static_cast<double>(allocatingFrames);
    state.counters["stamp_clone_allocs_later"] = static_cast<double>(stampAllocations);
}
BENCHMARK(BM_KitchenStationsEngineWork)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(kEngineRuns);

const char* const kEngineRun = "BM_KitchenStationsEngineWork/iterations:3/manual_time";

PELVANO_FIGURE(({"kitchen_stations_engine_median_share_of_budget", 0.05, true,
                 [] { return bench::counter(kEngineRun, "median_share"); }}));
PELVANO_FIGURE(({"kitchen_stations_engine_worst_share_of_budget", 0.25, true,
                 [] { return bench::counter(kEngineRun, "worst_share"); }}));
PELVANO_FIGURE(({"kitchen_stations_allocs_per_frame_after_first", 0, true,
                 [] { return bench::counter(kEngineRun, "allocs_per_later_frame"); }}));

// Each frame drawn by the front end and read (one pixel, which makes a headless frame a
// drawn one), then the same frame's list, built again untimed on the same state, replayed
// by the bare loop.
void BM_KitchenStationsDrawnAndBareSdl(benchmark::State& state) {
    std::vector<double> drawnMs, bareMs;
    for (auto _ : state) {
        bench::Game g;
        if (!g.open(state)) return;
        bench::BareReplay bare;
        if (!bare.ready()) {
            state.SkipWithError(("no software renderer or font renderer: " + std::string(SDL_GetError())).c_str());
            return;
        }
        engine::DrawList list;
        std::vector<unsigned char> pixel;
        double total = 0;
        auto frame = [&] {
            auto t0 = Clock::now();
            g.frame();
            g.frontend().readPixels(0, 0, 1, 1, pixel);
            const double drawn = secondsSince(t0);
            total += drawn;
            drawnMs.push_back(drawn * 1e3);
            list.build(g.e());
            bare.capture(list);
            t0 = Clock::now();
            bare.frame();
            bareMs.push_back(secondsSince(t0) * 1e3);
        };
        if (!playStations(state, g, frame, [](size_t) {})) return;
        state.SetIterationTime(total);
    }
    const double d = bench::median(drawnMs), b = bench::median(bareMs);
    state.counters["drawn_median_ms"] = d;
    state.counters["bare_median_ms"] = b;
    state.counters["drawn_vs_bare"] = b > 0 ? d / b : 0;
}
BENCHMARK(BM_KitchenStationsDrawnAndBareSdl)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

PELVANO_FIGURE(({"kitchen_stations_drawn_frame_vs_bare_sdl", 1.25, true, [] {
                     return bench::counter("BM_KitchenStationsDrawnAndBareSdl/iterations:1/manual_time", "drawn_vs_bare");
                 }}));

}  // namespace
