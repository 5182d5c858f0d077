// The 2D drawing pieces of the engine, without the renderer's pixel filling:
//
// - a 1024 x 1024 texture's upload after one 32 x 32 block changed, against a bare memcpy
//   of the changed rows; and after a change of the whole texture, against a memcpy of it;
// - heap allocations of the draw list per frame once warmed up (sprites, masked sprites,
//   particles in sprite order, meshes, confetti and UI);
// - a frame of a masked sprite with 2,000 peeling stamps alive, one stamp coming and the
//   oldest going each frame: the draw list, the keeping of the composed texture and its
//   upload, as a share of the 16.7 ms budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Figures.h"
#include "bench/SoftDisc.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetNs = 1e9 / 60;
constexpr int kSide = 1024;
constexpr int kBlock = 32;

std::vector<uint8_t>& staging() {
    static std::vector<uint8_t> s(static_cast<size_t>(kSide) * kSide * 4);
    return s;
}

void paint(Texture& t, int x0, int y0, int w, int h, uint8_t shade) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) t.data()[static_cast<size_t>(y) * kSide + x] = {shade, 0, shade, 255};
    t.markDirty({x0, y0, w, h});
    t.Apply();
}

void BM_TextureUploadBlock(benchmark::State& state) {
    Texture t(kSide, kSide);
    t.takeUpload();
    uint8_t shade = 0;
    for (auto _ : state) {
        paint(t, 500, 300, kBlock, kBlock, ++shade);
        const auto t0 = Clock::now();
        const PixelRect r = t.takeUpload();
        // Into the renderer's texture at the rectangle, at the whole texture's pitch.
        t.copyForUpload(r, staging().data() + (static_cast<size_t>(kSide - r.top()) * kSide + r.x) * 4, kSide * 4);
        benchmark::DoNotOptimize(staging().data());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_TextureUploadBlock)->UseManualTime()->Repetitions(5);

void BM_MemcpyBlockRows(benchmark::State& state) {
    std::vector<uint8_t> source(static_cast<size_t>(kSide) * kSide * 4, 7);
    for (auto _ : state) {
        // The same writes before the copy, so both copies start from the same caches.
        for (int j = 0; j < kBlock; ++j)
            std::memset(source.data() + (static_cast<size_t>(300 + j) * kSide + 500) * 4, j, kBlock * 4);
        const auto t0 = Clock::now();
        for (int j = 0; j < kBlock; ++j) {
            const size_t at = (static_cast<size_t>(300 + j) * kSide + 500) * 4;
            std::memcpy(staging().data() + at, source.data() + at, kBlock * 4);
        }
        benchmark::DoNotOptimize(staging().data());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_MemcpyBlockRows)->UseManualTime()->Repetitions(5);

void BM_TextureUploadWhole(benchmark::State& state) {
    Texture t(kSide, kSide);
    t.takeUpload();
    for (auto _ : state) {
        t.markDirty({0, 0, kSide, kSide});
        t.Apply();
        t.copyForUpload(t.takeUpload(), staging().data(), kSide * 4);
        benchmark::DoNotOptimize(staging().data());
    }
}
BENCHMARK(BM_TextureUploadWhole)->Repetitions(5);

void BM_MemcpyWholeTexture(benchmark::State& state) {
    std::vector<uint8_t> source(static_cast<size_t>(kSide) * kSide * 4, 7);
    for (auto _ : state) {
        std::memcpy(staging().data(), source.data(), source.size());
        benchmark::DoNotOptimize(staging().data());
    }
}
BENCHMARK(BM_MemcpyWholeTexture)->Repetitions(5);

PELVANO_FIGURE(({"texture_block_upload_vs_memcpy", 2, true,
                 [] { return bench::ratio("BM_TextureUploadBlock/manual_time", "BM_MemcpyBlockRows/manual_time"); }}));
PELVANO_FIGURE(({"texture_whole_upload_vs_memcpy", 2, true,
                 [] { return bench::ratio("BM_TextureUploadWhole", "BM_MemcpyWholeTexture"); }}));


// A kitchen-like 2D scene: an orthographic camera, a counter and a bowl, a cake of 512 x 512
// pixels shown inside peeling stamps 64 pixels across, a pour in sprite order, a mesh, and
// a canvas with an image and a text.
struct MaskScene {
    Engine e;
    GameObject* stamp = nullptr;
    GameObject* parent = nullptr;
    ParticleSystem* pour = nullptr;

    MaskScene() {
        Log::silence();
        registerPlatformTypes();
        e.setScreenSize(720, 1280);
        e.time().setFixedStep(1.f / 60);
        e.random().seed(3);
        GameObject* cam = e.createObject("Main Camera");
        cam->setPosition({0, 0, -10});
        Camera* c = cam->addComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 6.4f;
        auto solid = [](int w, int h, Pixel32 p) {
            auto t = std::make_shared<Texture>(w, h);
            std::fill(t->data(), t->data() + static_cast<size_t>(w) * h, p);
            return t;
        };
        auto sprite = [&](const char* name, std::shared_ptr<Texture> t, Vector3 at, int order) {
            GameObject* o = e.createObject(name);
            o->setPosition(at);
            auto* sr = o->addComponent<SpriteRenderer>();
            sr->setSprite(Sprite::Create(t, {0, 0, t->width(), t->height()}));
            sr->sortingOrder = order;
            return sr;
        };
        sprite("counter", solid(720, 400, {180, 140, 100, 255}), {0, -4, 0}, 0);
        sprite("bowl", solid(300, 200, {240, 240, 255, 255}), {0, -1, 0}, 1);
        SpriteRenderer* cake = sprite("cake", solid(512, 512, {250, 200, 220, 255}), {0, 1, 0}, 3);
        cake->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        Sprite mask;
        mask.name = "peel";
        mask.width = mask.height = 64;
        mask.texture = bench::softDisc(64);
        e.assets().addSprite(mask);
        stamp = e.createTemplate("PeelMask");
        stamp->addComponent<SpriteMask>()->sprite = "peel";
        parent = e.createObject("MaskParent");

        GameObject* p = e.createObject("pour");
        pour = p->addComponent<ParticleSystem>();
        pour->inSpriteOrder = true;
        pour->sortingOrder = 2;
        pour->loop = true;
        pour->rate = 60;
        pour->lifetime = 2;
        GameObject* m = e.createObject("oven");
        m->setPosition({2, 4, 2});
        m->addComponent<MeshRenderer>()->mesh = "Cube";

        GameObject* canvas = e.createObject("Canvas");
        canvas->addComponent<Canvas>();
        GameObject* button = e.createObject("Next", canvas);
        button->addComponent<RectTransform>()->sizeDelta = {200, 80};
        button->addComponent<UIImage>();
        e.assets().addFont({"Body", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        button->addComponent<UIText>()->text = "Next";
    }

    // Stamp I of a rub across the cake, in rows.
    Vector3 spot(int i) const {
        const int perRow = 40;
        return {-2.3f + 0.115f * static_cast<float>(i % perRow), 1 - 2.3f + 0.1f * static_cast<float>((i / perRow) % 46),
                0};
    }
};

void BM_DrawListAllocations(benchmark::State& state) {
    MaskScene s;
    for (int i = 0; i < 200; ++i) s.e.instantiate(*s.stamp, s.spot(i), Quaternion(), s.parent);
    s.pour->Play();
    DrawList list;
    // The pour reaches its steady count of particles after its lifetime (2 s).
    for (int i = 0; i < 200; ++i) {
        s.e.step(1.f / 60);
        list.build(s.e);
    }
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        s.e.step(1.f / 60);
        const uint64_t before = bench::allocationCount();
        list.build(s.e);
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["items"] = static_cast<double>(list.items().size());
}
BENCHMARK(BM_DrawListAllocations)->Iterations(300);

PELVANO_FIGURE(({"draw_list_allocs_per_frame_after_warm_up", 0, true,
                 [] { return bench::counter("BM_DrawListAllocations/iterations:300", "allocs_per_frame"); }}));

void BM_MaskedFrame2000Stamps(benchmark::State& state) {
    MaskScene s;
    std::deque<GameObject*> alive;
    int next = 0;
    for (; next < 2000; ++next) alive.push_back(s.e.instantiate(*s.stamp, s.spot(next), Quaternion(), s.parent));
    DrawList list;
    std::vector<uint8_t> upload;
    auto frame = [&] {
        list.build(s.e);
        // What the front end's upload does with the texture the list names.
        for (const DrawItem& item : list.items())
            if (item.texture && !item.texture->pendingUpload().empty()) {
                Texture& t = *item.texture;
                const PixelRect r = t.takeUpload();
                upload.resize(std::max(upload.size(), static_cast<size_t>(t.width()) * t.height() * 4));
                t.copyForUpload(r, upload.data(), t.width() * 4);
            }
    };
    for (int i = 0; i < 5; ++i) {
        s.e.step(1.f / 60);
        frame();
    }
    for (auto _ : state) {
        // The peeling goes on: a stamp comes and the oldest goes (outside the timing).
        s.e.destroy(alive.front());
        alive.pop_front();
        alive.push_back(s.e.instantiate(*s.stamp, s.spot(next++), Quaternion(), s.parent));
        s.e.step(1.f / 60);
        const auto t0 = Clock::now();
        frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["masks"] = static_cast<double>(alive.size());
}
BENCHMARK(BM_MaskedFrame2000Stamps)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

PELVANO_FIGURE(({"masked_frame_2000_stamps_share_of_budget", 0.1, true, [] {
                     auto ns = bench::nsPerIteration("BM_MaskedFrame2000Stamps/manual_time");
                     if (!ns) return ns;
                     return std::optional<double>(*ns / kBudgetNs);
                 }}));

}  // namespace
