// The whole kitchen "MorvelActivities" at 720 x 1280 on the game's own data and art, played
// by the end-to-end script (every station wired, the photo at the end), headless and
// drawn every frame. Each frame is measured three ways, one after another so that all see
// the same load on the machine:
//
// - the engine's own work: the frame's update, the draw list and the texture uploads, and
//   the end of the frame (the photo's read of the screen among them): everything but the
//   renderer's filling of pixels, as a share of the 16.7 ms budget, median and worst;
// - the frame drawn by the front end (SDL's software renderer; one pixel read makes a
//   headless frame a drawn one);
// - a bare SDL loop drawing the same frame's final quads (bench/DrawReplay.h).
//
// Left out: the first 30 frames, in which every texture is uploaded once, and the frame that
// switches to the main menu (that scene's loading is the menu's). The play runs three times;
// the figures take each frame's fastest of the three (the frames are the same each time, at
// the fixed step, and other load on the machine only ever slows one).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "bench/DrawReplay.h"
#include "bench/Figures.h"
#include "bench/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "tests/support/KitchenPlay.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kWarmUpFrames = 30;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The script's host: each frame measured as above.
class MeasuredKitchen : public script::Host {
public:
    explicit MeasuredKitchen(bench::Game& g) : g_(g) {}

    engine::Engine& engine() override { return g_.e(); }
    bool quitting() override { return g_.e().device().quitRequested(); }
    bool screenshot(const std::string& path, std::string& error) override {
        return g_.frontend().screenshot(path, error);
    }
    void frame() override {
        Engine& e = g_.e();
        g_.frontend().pumpEvents();
        auto t0 = Clock::now();
        e.update(bench::kStep);
        list_.build(e);
        uploads_.of(list_);
        double work = msSince(t0);
        g_.frontend().render();
        t0 = Clock::now();
        g_.frontend().readPixels(0, 0, 1, 1, pixel_);
        const double drawnFrame = msSince(t0);
        bare_.capture(list_);
        t0 = Clock::now();
        bare_.frame();
        const double bareFrame = msSince(t0);
        const bool inKitchen = e.activeSceneName() == "MorvelActivities";
        t0 = Clock::now();
        e.endFrame();
        work += msSince(t0);
        g_.frontend().present();
        if (++frames_ > kWarmUpFrames && inKitchen && e.activeSceneName() == "MorvelActivities") {
            engineMs.push_back(work);
            drawnMs.push_back(drawnFrame);
            bareMs.push_back(bareFrame);
        }
    }
    bool ready() const { return bare_.ready(); }

    std::vector<double> engineMs, drawnMs, bareMs;  // per frame measured

private:
    bench::Game& g_;
    DrawList list_;
    bench::Uploads uploads_;
    bench::BareReplay bare_;
    std::vector<unsigned char> pixel_;
    int frames_ = 0;
};

// One play of the whole kitchen; false with the reason skipped on STATE.
bool playOnce(benchmark::State& state, std::vector<double>& engineMs, std::vector<double>& drawnMs,
              std::vector<double>& bareMs) {
    bench::Game g;
    if (!g.open(state)) return false;
    char tmpl[] = "/tmp/pelvano-bench-kitchen-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("cannot make a data folder");
        return false;
    }
    g.e().device().setPersistentDataPath(tmpl);
    g.e().prefs().setInt("GDPR", 1);
    g.e().loadSceneNow("MorvelActivities");
    MeasuredKitchen k(g);
    if (!k.ready()) {
        state.SkipWithError("no software renderer or font renderer for the bare loop");
        return false;
    }
    // The end-to-end play without its screenshots.
    std::string text, line;
    std::istringstream lines(kitchenplay::wholeKitchen(""));
    while (std::getline(lines, line))
        if (!line.starts_with("screenshot ")) text += line + "\n";
    const script::Parsed play = script::parseScript(text);
    const auto failure = script::run(k, play.steps);
    g.e().device().backgroundWrites().waitAll();
    std::filesystem::remove_all(tmpl);
    if (failure) {
        state.SkipWithError(script::describe(*failure, "kitchen").c_str());
        return false;
    }
    engineMs = std::move(k.engineMs);
    drawnMs = std::move(k.drawnMs);
    bareMs = std::move(k.bareMs);
    return true;
}

void BM_WholeKitchenRun(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> engineMs, drawnMs, bareMs;
        for (int run = 0; run < 3; ++run) {
            std::vector<double> e, d, b;
            if (!playOnce(state, e, d, b)) return;
            if (run == 0) {
                engineMs = e, drawnMs = d, bareMs = b;
                continue;
            }
            const size_t n = std::min(engineMs.size(), e.size());
            engineMs.resize(n), drawnMs.resize(n), bareMs.resize(n);
            for (size_t i = 0; i < n; ++i) {
                engineMs[i] = std::min(engineMs[i], e[i]);
                drawnMs[i] = std::min(drawnMs[i], d[i]);
                bareMs[i] = std::min(bareMs[i], b[i]);
            }
        }
        const auto sum = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
        state.counters["frames"] = static_cast<double>(engineMs.size());
        state.counters["engine_median_share"] = bench::median(engineMs) / kBudgetMs;
        state.counters["engine_worst_share"] = *std::max_element(engineMs.begin(), engineMs.end()) / kBudgetMs;
        state.counters["worst_frame"] = static_cast<double>(
            std::max_element(engineMs.begin(), engineMs.end()) - engineMs.begin() + kWarmUpFrames + 1);
        state.counters["drawn_vs_bare"] = sum(drawnMs) / sum(bareMs);
        state.counters["drawn_median_ms"] = bench::median(drawnMs);
        state.counters["bare_median_ms"] = bench::median(bareMs);
    }
}
BENCHMARK(BM_WholeKitchenRun)->Iterations(1)->Unit(benchmark::kSecond);

PELVANO_FIGURE(({"whole_kitchen_engine_median_share_of_budget", 0.05, true, [] {
                     return bench::counter("BM_WholeKitchenRun/iterations:1", "engine_median_share");
                 }}));
PELVANO_FIGURE(({"whole_kitchen_engine_worst_share_of_budget", 0.25, true, [] {
                     return bench::counter("BM_WholeKitchenRun/iterations:1", "engine_worst_share");
                 }}));
PELVANO_FIGURE(({"whole_kitchen_drawn_frames_vs_bare_sdl", 1.25, true, [] {
                     return bench::counter("BM_WholeKitchenRun/iterations:1", "drawn_vs_bare");
                 }}));

}  // namespace
