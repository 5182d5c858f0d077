// Rubbing and painting:
//
// - ten seconds of rubbing cream over a whole cake at 720 x 1280: five peeling tools of a
//   comb swept over the cake stamp 3,000 soft discs, and every frame is drawn (the draw
//   list, the masked cake's composed texture kept, its upload): the worst frame's engine
//   work as a share of the 16.7 ms budget;
// - the frame drawn by the front end (headless) with those 3,000 stamps alive, against the
//   same frame with none;
// - heap allocations a stamp makes after warm-up beyond those of its clone;
// - one disc painted into a 1024 x 1024 mask with the shown sprite rebuilt, against a bare
//   memcpy of that texture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "app/GameTypes.h"
#include "bench/AllocationCounter.h"
#include "bench/Figures.h"
#include "bench/SoftDisc.h"
#include "masks/BitmapMask.h"
#include "masks/CreatePeelingMasks.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/Frontend.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetNs = 1e9 / 60;
constexpr float kStep = 1.f / 60;
constexpr int kTeeth = 5;
constexpr int kFrames = 600;  // 10 s: 3,000 stamps from five teeth

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The kitchen's wall over the whole screen and the cake (3.2 x 2.0 world units, seen only
// inside the stamps) with a comb of five peeling tools over it, 0.4 apart.
struct Rubbing {
    Engine e;
    GameObject* comb = nullptr;
    GameObject* stamps = nullptr;
    GameObject* cream = nullptr;

    Rubbing() {
        Log::silence();
        registerGameTypes();
        e.time().setFixedStep(kStep);
        e.setScreenSize(720, 1280);
        Sprite disc{"bench_cream", "", 32, 32};
        disc.texture = bench::softDisc(32);
        disc.texture->Apply();
        e.assets().addSprite(disc);
        Sprite cake{"bench_cake", "", 320, 200};
        cake.texture = std::make_shared<Texture>(320, 200);
        for (int i = 0; i < 320 * 200; ++i) cake.texture->data()[i] = {250, 240, 230, 255};
        cake.texture->markDirty({0, 0, 320, 200});
        cake.texture->Apply();
        e.assets().addSprite(cake);
        Sprite wall{"bench_wall", "", 72, 128};
        wall.texture = std::make_shared<Texture>(72, 128);
        for (int i = 0; i < 72 * 128; ++i) wall.texture->data()[i] = {120, 190, 220, uint8_t(255)};
        wall.texture->markDirty({0, 0, 72, 128});
        wall.texture->Apply();
        e.assets().addSprite(wall);

        Engine::CreationBatch batch(e);
        GameObject* camera = e.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->setPosition({0, 0, -10});
        auto* cam = camera->addComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 6.4f;
        auto* back = e.createObject("Wall")->addComponent<SpriteRenderer>();
        back->sprite = "bench_wall";
        back->size = {7.2f, 12.8f};
        back->sortingOrder = -100;
        GameObject* cakeObject = e.createObject("Cake");
        auto* sr = cakeObject->addComponent<SpriteRenderer>();
        sr->sprite = "bench_cake";
        sr->size = {3.2f, 2.0f};
        sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        cakeObject->addComponent<BoxCollider2D>()->size = {3.2f, 2.0f};
        cream = e.createTemplate("Cream");
        cream->addComponent<SpriteMask>()->sprite = "bench_cream";
        stamps = e.createObject("Stamps");
        comb = e.createObject("Comb");
        for (int i = 0; i < kTeeth; ++i) {
            GameObject* tooth = e.createObject("Tooth", comb);
            tooth->setLocalPosition({0, 0.4f * static_cast<float>(i) - 0.8f, 0});
            auto* peeler = e.createObject("Peeler")->addComponent<CreatePeelingMasks>();
            peeler->type = CreatePeelingMasks::Type::PeelingTool;
            peeler->mask = cream;
            peeler->maskParent = stamps;
            peeler->tool = tooth;
        }
    }

    // Frame F of the sweep: the comb goes left and right over the cake, a little higher on
    // each pass, the finger held down beside it.
    void sweep(int f) {
        const int perPass = 60;
        const float t = static_cast<float>(f % perPass) / perPass;
        const int pass = f / perPass;
        const float x = (pass % 2 ? 1 - t : t) * 3.0f - 1.5f;
        comb->setPosition({x, 0.04f * static_cast<float>(pass % 10) - 0.2f, 0});
        e.input().setPointerPosition({360 + x * 100, 640});
        e.input().setButton(0, true);
    }
};

// What the front end's upload does with the textures a list names.
void upload(const DrawList& list, std::vector<uint8_t>& staging) {
    for (const DrawItem& item : list.items())
        if (item.texture && !item.texture->pendingUpload().empty()) {
            Texture& t = *item.texture;
            const PixelRect r = t.takeUpload();
            staging.resize(std::max(staging.size(), static_cast<size_t>(t.width()) * t.height() * 4));
            t.copyForUpload(r, staging.data() + (static_cast<size_t>(t.height() - r.top()) * t.width() + r.x) * 4,
                            t.width() * 4);
        }
    benchmark::DoNotOptimize(staging.data());
}

// The script is the same in every run, so frame F does the same work each time: its time is
// the least over the runs (what the machine's other load added is left out), and the worst
// frame is the largest of those.
void BM_RubbingWorstFrame(benchmark::State& state) {
    std::vector<double> frameTimes(kFrames, 1e9);
    size_t made = 0;
    for (auto _ : state) {
        Rubbing r;
        DrawList list;
        std::vector<uint8_t> staging;
        double runWorst = 0;
        for (int f = 0; f < kFrames; ++f) {
            r.sweep(f);
            const auto t0 = Clock::now();
            r.e.update(kStep);
            list.build(r.e);
            upload(list, staging);
            r.e.endFrame();
            const double t = secondsSince(t0);
            frameTimes[f] = std::min(frameTimes[f], t);
            runWorst = std::max(runWorst, t);
        }
        made = r.stamps->children().size();
        state.SetIterationTime(runWorst);
    }
    state.counters["stamps"] = static_cast<double>(made);
    state.counters["worst_ms"] = *std::max_element(frameTimes.begin(), frameTimes.end()) * 1e3;
}
BENCHMARK(BM_RubbingWorstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The rubbed cake drawn with its stamps and then, the stamps' parent switched off, with none
// (the finger up, nothing changing); the figure is the ratio of the median frames. Headless
// frames are drawn when read: one pixel read makes each frame a drawn one.
void BM_RubbedCakeDrawnFrame(benchmark::State& state) {
    Rubbing r;
    for (int f = 0; f < kFrames; ++f) {
        r.sweep(f);
        r.e.update(kStep);
        r.e.endFrame();
    }
    r.e.input().setButton(0, false);
    std::string error;
    auto frontend = Frontend::create(r.e, {.headless = true}, error);
    if (!frontend) return state.SkipWithError(error.c_str());
    std::vector<unsigned char> pixel;
    auto frame = [&] {
        const auto t0 = Clock::now();
        r.e.update(kStep);
        frontend->render();
        frontend->readPixels(360, 640, 1, 1, pixel);
        r.e.endFrame();
        return secondsSince(t0) * 1e3;
    };
    std::vector<double> with, without;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) frame();  // composed and uploaded
        for (int i = 0; i < 100; ++i) with.push_back(frame());
        r.stamps->setActive(false);
        for (int i = 0; i < 10; ++i) frame();
        for (int i = 0; i < 100; ++i) without.push_back(frame());
        r.stamps->setActive(true);
        state.SetIterationTime(median(with) / 1e3);
    }
    state.counters["stamps"] = static_cast<double>(r.stamps->children().size());
    state.counters["with_median_ms"] = median(with);
    state.counters["without_median_ms"] = median(without);
    state.counters["with_vs_without"] = median(with) / median(without);
}
BENCHMARK(BM_RubbedCakeDrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Allocations a stamp adds: those of frames that stamp, less those of as many frames in which
// the comb sweeps beside the cake (the same work but the stamps), per stamp, less those of
// one bare clone of the template placed the same way.
void BM_RubbingAllocationsPerStamp(benchmark::State& state) {
    constexpr int kWarmUp = 120, kCounted = 240;
    double extra = 0, perFrame = 0;
    for (auto _ : state) {
        Rubbing r;
        // The stamps' clones are set aside by the counter; here they are taken back in, and
        // one clone's count taken off below.
        auto made = [] { return bench::allocationCount() + bench::setAsideCount(); };
        auto frames = [&r, &made](int from, int to, float dx) {
            const uint64_t before = made();
            for (int f = from; f < to; ++f) {
                r.sweep(f);
                r.comb->setPosition(r.comb->position() + Vector3{dx, 0, 0});
                r.e.update(kStep);
                r.e.endFrame();
            }
            return static_cast<double>(made() - before);
        };
        frames(0, kWarmUp, 0);
        const double idle = frames(kWarmUp, kWarmUp + kCounted, 50);
        const size_t stampsBefore = r.stamps->children().size();
        const double rubbing = frames(kWarmUp, kWarmUp + kCounted, 0);
        const auto stamps = static_cast<double>(r.stamps->children().size() - stampsBefore);
        const uint64_t c0 = bench::allocationCount();
        GameObject* clone = r.e.instantiate(*r.cream, {0, 0, 0}, Quaternion::identity());
        clone->setParent(r.stamps, true);
        const auto perClone = static_cast<double>(bench::allocationCount() - c0);
        extra = (rubbing - idle) / stamps - perClone;
        perFrame = idle / kCounted;
    }
    state.counters["allocs_beyond_clone_per_stamp"] = extra;
    state.counters["allocs_per_frame_without_stamps"] = perFrame;
}
BENCHMARK(BM_RubbingAllocationsPerStamp)->Iterations(1);

// A 1024 x 1024 picture through an all-white mask of the same size.
struct Painting {
    Engine e;
    BitmapMask* painter = nullptr;
    Painting() {
        Log::silence();
        registerGameTypes();
        e.time().setFixedStep(kStep);
        e.setScreenSize(720, 1280);
        for (const char* name : {"bench_picture", "bench_mask"}) {
            Sprite s{name, "", 1024, 1024};
            s.texture = std::make_shared<Texture>(1024, 1024);
            const Pixel32 fill = name[6] == 'm' ? Pixel32{255, 255, 255, 255} : Pixel32{200, 40, 90, 255};
            for (int i = 0; i < 1024 * 1024; ++i) s.texture->data()[i] = fill;
            e.assets().addSprite(s);
        }
        Engine::CreationBatch batch(e);
        GameObject* plate = e.createObject("Plate");
        plate->addComponent<SpriteRenderer>();
        painter = plate->addComponent<BitmapMask>();
        painter->spriteTexture = "bench_picture";
        painter->maskedTexture = "bench_mask";
    }
};

void BM_PaintDisc1024(benchmark::State& state) {
    Painting p;
    p.e.update(kStep);  // the first frame takes the mask copy
    int i = 0;
    for (auto _ : state) {
        p.painter->ChangePixels(100 + (i * 37) % 800, 100 + (i * 53) % 800, 50, Color(0, 0, 0, 1));
        ++i;
        benchmark::DoNotOptimize(p.painter->image().get());
    }
}
BENCHMARK(BM_PaintDisc1024);

void BM_Memcpy1024Texture(benchmark::State& state) {
    std::vector<Pixel32> from(1024 * 1024, Pixel32{1, 2, 3, 4}), to(1024 * 1024);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel32));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy1024Texture);

PELVANO_FIGURE(({"rubbing_worst_frame_engine_share_of_budget", 0.25, true, [] {
                     auto ms = bench::counter("BM_RubbingWorstFrame/iterations:5/manual_time", "worst_ms");
                     if (!ms) return ms;
                     return std::optional<double>(*ms * 1e6 / kBudgetNs);
                 }}));
PELVANO_FIGURE(({"rubbed_cake_drawn_frame_3000_stamps_vs_none", 1.25, true, [] {
                     return bench::counter("BM_RubbedCakeDrawnFrame/iterations:3/manual_time", "with_vs_without");
                 }}));
// Below one: nothing is allocated for every stamp; what is left is the amortised growth of
// the lists that hold all the stamps.
PELVANO_FIGURE(({"rubbing_allocations_per_stamp_beyond_its_clone", 0.25, true, [] {
                     return bench::counter("BM_RubbingAllocationsPerStamp/iterations:1", "allocs_beyond_clone_per_stamp");
                 }}));
PELVANO_FIGURE(({"paint_disc_1024_vs_memcpy", 3, true,
                 [] { return bench::ratio("BM_PaintDisc1024", "BM_Memcpy1024Texture"); }}));

}  // namespace
