// Whole frames of the game as `pelvano --headless` runs them (events, engine update, the
// front end's render call, end of frame, present), on the game's own scenes and art:
//
// - "CusLevel_1" with the travel tween and physics running while ten cubes have just burst
//   (1,250 pieces alive): the frames after the burst, and the burst frame itself;
// - the same level played to its win with the drag schedule of the end-to-end win, every
//   frame timed: the median and the worst;
// - "MainMenu" drawn every frame, with a test interstitial on screen and without;
// - "CusLevel_1" drawn every frame, with the meshes' smooth edges and without;
// - the win's confetti: heap allocations per frame once its pool is made;
// - a level chosen in the level selection: the tap, the switch and the level's first frame,
//   without the frames of the switch sequence's fixed 1.5 s in between.
//
// Headless frames are drawn only when read, so the menu frames read one pixel to force the
// draw a window would do; the level frames draw nothing, as a scripted headless run does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsHandler.h"
#include "app/GameTypes.h"
#include "bench/AllocationCounter.h"
#include "bench/Figures.h"
#include "bench/GameSession.h"
#include "platform/ads/AdsSystem.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/SceneData.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdl/Frontend.h"
#include "runner/Explosion.h"
#include "runner/PiecePool.h"
#include "runner/SelectionLevelManager.h"
#include "shell/GameManager.h"
#include "tests/support/LevelOneWin.h"
#include "shell/SoundManager.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

using bench::Game;
using bench::kStep;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Ten cubes ahead of the ring, which it reaches only seconds after a round ends. The
// level's cubes burst into 3 x 3 x 3 pieces; these are set to 5 x 5 x 5, 125 each.
constexpr int kBurstCubes = 10;
constexpr int kPiecesPerRow = 5;
constexpr int kPiecesAlive = kBurstCubes * kPiecesPerRow * kPiecesPerRow * kPiecesPerRow;
// Frames timed after each burst; pieces live 2 s (120 frames), so all are alive throughout.
constexpr int kRoundFrames = 100;

void BM_LevelFrameWith1250Pieces(benchmark::State& state) {
    Game g;
    if (!g.open(state)) return;
    std::vector<GameObject*> cubes;
    double burstSeconds = 0;
    int bursts = 0;
    auto startRound = [&]() -> bool {
        g.startLevel();
        cubes.clear();
        for (int i = 4; i < 4 + kBurstCubes; ++i) {
            GameObject* cube = g.e().find("Cubes/Cube " + std::to_string(i));
            auto* explosion = cube ? cube->getComponent<Explosion>() : nullptr;
            if (!explosion) return false;
            explosion->cubesInRow = kPiecesPerRow;  // before its first frame, which sizes the grid
            cubes.push_back(cube);
        }
        g.frames(3);  // started: the travel tween runs, the camera follows
        auto t0 = Clock::now();
        for (GameObject* cube : cubes) g.e().sendMessage(cube, "explode");
        g.frame();
        burstSeconds += secondsSince(t0);
        ++bursts;
        return true;
    };

    int inRound = kRoundFrames;
    for (auto _ : state) {
        if (inRound == kRoundFrames) {
            if (!startRound()) {
                state.SkipWithError("CusLevel_1 has no cubes \"Cubes/Cube 4\" to \"Cube 13\" with an Explosion");
                return;
            }
            inRound = 0;
        }
        auto t0 = Clock::now();
        g.frame();
        state.SetIterationTime(secondsSince(t0));
        if (++inRound == kRoundFrames && PiecePool::of(g.e()).liveCount() != static_cast<size_t>(kPiecesAlive)) {
            state.SkipWithError(("pieces alive: " + std::to_string(PiecePool::of(g.e()).liveCount())).c_str());
            return;
        }
    }
    state.counters["pieces_alive"] = kPiecesAlive;
    state.counters["burst_frame_ms"] = bursts ? burstSeconds / bursts * 1e3 : 0;
}
BENCHMARK(BM_LevelFrameWith1250Pieces)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kAfterLastDrag = 9 * 60;

void BM_LevelWinningRun(benchmark::State& state) {
    Game g;
    if (!g.open(state)) return;
    std::vector<double> frameMs;
    frameMs.reserve(8000);
    for (auto _ : state) {
        g.startLevel();
        Input& in = g.e().input();
        double runSeconds = 0;
        auto timedFrame = [&] {
            auto t0 = Clock::now();
            g.frame();
            double s = secondsSince(t0);
            runSeconds += s;
            frameMs.push_back(s * 1e3);
        };
        timedFrame();  // the level's first frame starts the travel
        levelone::playDrags(in, timedFrame);
        for (int i = 0; i < kAfterLastDrag; ++i) timedFrame();
        state.SetIterationTime(runSeconds);
        GameObject* won = g.e().find("EndCanvas/WinningPanel");
        if (!won || !won->activeSelf()) {
            state.SkipWithError("the scripted run did not win CusLevel_1");
            return;
        }
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = static_cast<double>(sorted.size());
    state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.empty() ? 0 : sorted.back();
}
BENCHMARK(BM_LevelWinningRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The main menu drawn every frame; with ARG 1 a test interstitial (from the dispatcher of
// the start-up scene, as the game requests them) covers it.
void BM_MainMenuFrameDrawn(benchmark::State& state) {
    const bool withAd = state.range(0) != 0;
    Game g;
    if (!g.open(state)) return;
    Engine& e = g.e();
    for (const char* n : {"admob", "applovin", "chartboost", "engineads"})
        e.settings().set(std::string("ads.") + n + ".loadDelay", "0.25");
    e.prefs().setInt("GDPR", 1);
    e.loadSceneNow("Startup");
    g.frames(2);  // the persistent dispatcher starts the mediation package
    e.loadSceneNow("MainMenu");
    g.frames(60);  // every network has an ad loaded
    if (withAd) {
        auto* ads = e.findObjectOfType<AdsHandler>();
        if (!ads) {
            state.SkipWithError("the start-up scene has no AdsHandler");
            return;
        }
        ads->ShowIntestitial();
        if (!e.ads().adShowing()) {
            state.SkipWithError("no interstitial came up");
            return;
        }
    }
    std::vector<unsigned char> pixel;
    auto drawnFrame = [&] {
        g.frame();
        g.frontend().readPixels(0, 0, 1, 1, pixel);
    };
    for (int i = 0; i < 120; ++i) drawnFrame();  // past the close delay; textures baked
    for (auto _ : state) {
        auto t0 = Clock::now();
        drawnFrame();
        state.SetIterationTime(secondsSince(t0));
    }
    if (e.activeSceneName() != "MainMenu" || e.ads().adShowing() != withAd)
        state.SkipWithError("the menu or the ad went away during the run");
}
BENCHMARK(BM_MainMenuFrameDrawn)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// "CusLevel_1" drawn every frame while the ring travels, its meshes with smooth edges (ARG
// 1) or straight to the screen (ARG 0): what smoothing costs the software renderer, which a
// machine without a graphics card and the headless runs draw with (the figure
// level_frame_smooth_edges_ratio).
void BM_LevelFrameDrawn(benchmark::State& state) {
    Game g;
    if (!g.open(state)) return;
    g.startLevel();
    Camera* camera = Camera::main(g.e());
    if (!camera) {
        state.SkipWithError("CusLevel_1 has no main camera");
        return;
    }
    camera->smoothEdges = state.range(0) != 0;
    std::vector<unsigned char> pixel;
    int inRound = 0;
    for (auto _ : state) {
        // Every 4 s the level starts again: the frames are those of its opening run.
        if (++inRound == 240) {
            state.PauseTiming();
            g.startLevel();
            camera = Camera::main(g.e());
            camera->smoothEdges = state.range(0) != 0;
            inRound = 0;
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        g.frame();
        g.frontend().readPixels(0, 0, 1, 1, pixel);
        state.SetIterationTime(secondsSince(t0));
    }
}
BENCHMARK(BM_LevelFrameDrawn)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A looping confetti effect that keeps its pool full, played again every second: after the
// first play neither its frames nor a new play allocate.
void BM_ParticleEffectAllocations(benchmark::State& state) {
    Log::silence();
    Engine e;
    e.time().setFixedStep(kStep);
    auto* ps = e.createObject("WinningParticles")->addComponent<ParticleSystem>();
    ps->loop = true;
    ps->burst = 150;
    ps->rate = 120;
    ps->randomHue = true;
    ps->Play();
    for (int i = 0; i < 120; ++i) e.step(kStep);
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        uint64_t before = bench::allocationCount();
        for (int i = 0; i < 60; ++i) e.step(kStep);
        ps->Play();
        allocations += bench::allocationCount() - before;
        frames += 60;
    }
    benchmark::DoNotOptimize(ps->aliveCount());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_ParticleEffectAllocations);

// From the level selection, with the persistent sound manager and ad dispatcher of the
// start-up scene, the last level (the longest) is chosen as its button does; timed are the
// tap's frame, the frame that applies the switch and the level's first frame (its onStart).
void BM_LevelTapToFirstFrame(benchmark::State& state) {
    Game g;
    if (!g.open(state)) return;
    Engine& e = g.e();
    e.prefs().setInt("GDPR", 1);
    e.prefs().setInt("setPlayerIndexOnceOnly", 1);
    e.prefs().setInt("playerIndex", -1);
    e.prefs().setInt("FirstPlay", 1);
    e.prefs().setInt("levelUnlockedIndex", 16);
    e.loadSceneNow("Startup");
    g.frames(2);
    auto timedFrame = [&] {
        auto t0 = Clock::now();
        g.frame();
        return secondsSince(t0);
    };
    for (auto _ : state) {
        e.loadSceneNow("SelectionLevel");
        g.frames(3);
        auto* selection = e.findObjectOfType<SelectionLevelManager>();
        if (!selection) {
            state.SkipWithError("SelectionLevel has no SelectionLevelManager");
            return;
        }
        auto t0 = Clock::now();
        selection->OnClickLoadLevel("CusLevel_15");
        g.frame();
        double seconds = secondsSince(t0);
        // The sequence's own frames are its fixed waits; the one that ends in the switch counts.
        // The switch's interstitial stands the game still until it is closed, as a player
        // would close it; the waits are not the engine's work and are left out as before.
        double last = 0;
        for (int i = 0; i < 400 && e.activeSceneName() == "SelectionLevel"; ++i) {
            if (e.ads().adShowing()) e.ads().closeShownAd();
            last = timedFrame();
        }
        if (e.activeSceneName() != "CusLevel_15") {
            state.SkipWithError("the level selection did not switch to CusLevel_15");
            return;
        }
        seconds += last + timedFrame();  // and the level's first frame
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_LevelTapToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

std::optional<double> msPerIteration(const std::string& run) {
    auto ns = bench::nsPerIteration(run);
    if (!ns) return std::nullopt;
    return *ns / 1e6;
}

}  // namespace

PELVANO_FIGURE({"level_frame_with_1250_pieces_ms", 1, true,
                [] { return msPerIteration("BM_LevelFrameWith1250Pieces/manual_time"); }});
PELVANO_FIGURE({"level_frame_median_ms", 1, true,
                [] { return bench::counter("BM_LevelWinningRun/iterations:3/manual_time", "median_ms"); }});
PELVANO_FIGURE({"level_frame_worst_ms", 16.7, true,
                [] { return bench::counter("BM_LevelWinningRun/iterations:3/manual_time", "worst_ms"); }});
PELVANO_FIGURE({"frame_with_interstitial_ms", 16.7, true,
                [] { return msPerIteration("BM_MainMenuFrameDrawn/1/manual_time"); }});
PELVANO_FIGURE({"particle_allocs_per_frame_after_first_play", 0, true,
                [] { return bench::counter("BM_ParticleEffectAllocations", "allocs_per_frame"); }});
PELVANO_FIGURE({"level_frame_smooth_edges_ratio", 1.25, true,
                [] { return bench::ratio("BM_LevelFrameDrawn/1/manual_time", "BM_LevelFrameDrawn/0/manual_time"); }});
PELVANO_FIGURE({"frame_without_ad_ms", 16.7, true,
                [] { return msPerIteration("BM_MainMenuFrameDrawn/0/manual_time"); }});
PELVANO_FIGURE({"level_tap_to_first_frame_ms", 100, true,
                [] { return msPerIteration("BM_LevelTapToFirstFrame/iterations:5/manual_time"); }});
