// The music as the front end plays it: the game's tracks, from the built assets, through the
// mixer a 60 Hz frame at a time (800 frames at 48 kHz), each track streamed from its
// compressed file while it plays.
//   figure music_mix_share_of_budget: one frame of music mixed, decoding included, as a share
//     of the 16.7 ms frame (goal under 0.05);
//   figure music_all_tracks_rss_growth_mb: what the process holds more once every track has
//     played a while (goal under 2 MB: no track stays decoded, each would be megabytes).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdl/Mixer.h"

namespace {

constexpr double kBudgetNs = 1e9 / 60;
constexpr int kFrame = 800;
constexpr double kLead = 2.5 / 60;

double residentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The game's assets loaded into an engine with one looping music source.
struct MusicPlayer {
    engine::Engine e;
    engine::Assets assets;
    engine::Mixer mixer{48000};
    engine::AudioSource* source = nullptr;
    std::vector<engine::AudioClip*> tracks;
    std::vector<float> out = std::vector<float>(kFrame * 2);
    std::string error;

    bool load() {
        if (!assets.load(engine::Assets::defaultDirectory(), e.audio(), error)) return false;
        for (engine::AudioClip* c : assets.clips())
            if (c->streamed()) tracks.push_back(c);
        if (tracks.empty()) error = "no streamed music among the assets";
        source = e.createObject("music")->addComponent<engine::AudioSource>();
        source->loop = true;
        source->volume = 0.25f;
        return !tracks.empty();
    }
    void play(size_t track) {
        source->clip = tracks[track % tracks.size()];
        source->play();
    }
    void frame() {
        e.step(static_cast<float>(kFrame) / 48000);
        mixer.mix(e.audio(), kFrame, kLead, out.data());
        benchmark::DoNotOptimize(out.data());
    }
};

void BM_MusicMixFrame(benchmark::State& state) {
    MusicPlayer p;
    if (!p.load()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    p.play(0);
    long frames = 0;
    size_t track = 0;
    for (auto _ : state) {
        if (++frames % 300 == 0) p.play(++track);  // a new track every 5 s, opened in its frame
        auto t0 = std::chrono::steady_clock::now();
        p.frame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_MusicMixFrame)->UseManualTime()->MinTime(1.0);

void BM_MusicAllTracksMemory(benchmark::State& state) {
    engine::Log::silence();
    double growth = 0;
    for (auto _ : state) {
        MusicPlayer p;
        if (!p.load()) {
            state.SkipWithError(p.error.c_str());
            break;
        }
        p.play(0);
        for (int f = 0; f < 120; ++f) p.frame();  // warmed up: the mixer's and stream's buffers made once
        const double before = residentMb();
        for (size_t t = 0; t < p.tracks.size(); ++t) {
            p.play(t);
            for (int f = 0; f < 180; ++f) p.frame();
        }
        growth = residentMb() - before;
        state.counters["tracks"] = static_cast<double>(p.tracks.size());
    }
    engine::Log::toStderr();
    state.counters["rss_growth_mb"] = growth;
}
BENCHMARK(BM_MusicAllTracksMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

PELVANO_FIGURE({"music_mix_share_of_budget", 0.05, true, [] {
                    auto ns = bench::nsPerIteration("BM_MusicMixFrame/min_time:1.000/manual_time");
                    if (!ns) return ns;
                    return std::optional<double>(*ns / kBudgetNs);
                }});
PELVANO_FIGURE({"music_all_tracks_rss_growth_mb", 2, true,
                [] { return bench::counter("BM_MusicAllTracksMemory/iterations:1", "rss_growth_mb"); }});
