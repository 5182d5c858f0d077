// The photo of the cake in the kitchen "MorvelActivities" at 720 x 1280, headless, on the
// game's own data and art.
//
// - The frame that reads the screen (drawn, then read whole into a texture at its end)
//   against a drawn frame before it (drawn and one pixel read, so both pay for the
//   drawing): the extra milliseconds.
// - The photo written: from the frame that hands the PNG to its writer thread until the
//   file is on disk (the writer's 100 ms pause included), and that frame's own cost on
//   the main thread.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/Figures.h"
#include "bench/GameSession.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "ui/CaptureScreenshot.h"

namespace {

using namespace engine;
using bench::Game;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A data folder of the benchmark's own, removed afterwards.
class DataFolder {
public:
    DataFolder() {
        char tmpl[] = "/tmp/pelvano-bench-photo-XXXXXX";
        if (char* p = ::mkdtemp(tmpl)) path_ = p;
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The kitchen on screen with a capture of its own and an object for it to hide.
struct PhotoKitchen {
    Game g;
    DataFolder data;
    CaptureScreenshot* capture = nullptr;
    GameObject* hidden = nullptr;

    bool enter(benchmark::State& state) {
        if (!g.open(state)) return false;
        Engine& e = g.e();
        e.prefs().setInt("GDPR", 1);
        e.device().setPersistentDataPath(data.path());
        return reload();
    }
    bool reload() {
        Engine& e = g.e();
        e.loadSceneNow("MorvelActivities");
        capture = e.createObject("BenchPhoto")->addComponent<CaptureScreenshot>();
        hidden = e.createObject("BenchControls");
        g.frames(60);
        return true;
    }
    std::string photo() const { return data.path() + "/" + CaptureScreenshot::kFileName; }
    void drawnFrame() {
        g.frame();
        std::vector<unsigned char> pixel;
        g.frontend().readPixels(0, 0, 1, 1, pixel);
        benchmark::DoNotOptimize(pixel.data());
    }
};

void BM_FrameBeforePhoto(benchmark::State& state) {
    PhotoKitchen k;
    if (!k.enter(state)) return;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        k.drawnFrame();
        state.SetIterationTime(secondsSince(t0));
    }
}
BENCHMARK(BM_FrameBeforePhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PhotoFrame(benchmark::State& state) {
    PhotoKitchen k;
    if (!k.enter(state)) return;
    for (auto _ : state) {
        k.drawnFrame();
        k.capture->CaptureScreen(k.hidden);
        const auto t0 = Clock::now();
        k.g.frame();  // drawn and read whole at its end
        state.SetIterationTime(secondsSince(t0));
        // The rest of the capture is the other benchmark's: this one only reads.
        k.capture->stopAllSequences();
        k.hidden->setActive(true);
    }
}
BENCHMARK(BM_PhotoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

PELVANO_FIGURE(({"photo_frame_extra_ms_at_720x1280", 2, true, [] {
                     auto a = bench::nsPerIteration("BM_PhotoFrame/iterations:200/manual_time");
                     auto b = bench::nsPerIteration("BM_FrameBeforePhoto/iterations:200/manual_time");
                     if (!a || !b) return std::optional<double>();
                     return std::optional<double>((*a - *b) / 1e6);
                 }}));

void BM_PhotoOnDisk(benchmark::State& state) {
    PhotoKitchen k;
    if (!k.enter(state)) return;
    Engine& e = k.g.e();
    double worstStartFrame = 0;
    for (auto _ : state) {
        std::filesystem::remove(k.photo());
        k.capture->CaptureScreen(k.hidden);
        Clock::time_point handed;
        for (int n = 0; n < 120 && e.device().backgroundWrites().pending() == 0; ++n) {
            const auto f0 = Clock::now();
            k.g.frame();
            handed = Clock::now();
            if (e.device().backgroundWrites().pending() > 0)
                worstStartFrame = std::max(worstStartFrame, std::chrono::duration<double>(handed - f0).count());
        }
        if (e.device().backgroundWrites().pending() == 0) {
            state.SkipWithError("the capture never handed its PNG to the writer");
            return;
        }
        while (!std::filesystem::exists(k.photo()) && secondsSince(handed) < 5)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(secondsSince(handed));
        e.device().backgroundWrites().waitAll();
        k.reload();
    }
    state.counters["handing_frame_worst_ms"] = worstStartFrame * 1e3;
}
BENCHMARK(BM_PhotoOnDisk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

PELVANO_FIGURE(({"photo_on_disk_seconds", 0.5, true, [] {
                     auto ns = bench::nsPerIteration("BM_PhotoOnDisk/iterations:5/manual_time");
                     if (!ns) return ns;
                     return std::optional<double>(*ns / 1e9);
                 }}));

}  // namespace
