// The kitchen "MorvelActivities" at 720 x 1280 on the game's own data and art, at its busiest
// station: stations 1-3 played by dragging the tools onto the bowl as a player does, then the
// mixing spoon stirred in circles every frame, so the batter animates and wobbles. Set
// directly are the three pour effects over the bowl (played, so their particles are alive)
// and the batter's animation (started again before its end would hand over to the card).
// Over the bowl stands a masked cake with 2,000 peeling stamps alive under a parent; each
// frame a stamp or two comes and as many of the oldest go, as a finger's rub does.
//
// - The engine's work of a frame: the frame's update, the draw list (with the masks kept)
//   and the texture uploads, without the renderer's filling of pixels, as a share of the
//   16.7 ms budget.
// - The frame drawn headless by the front end (SDL's software renderer), against a bare SDL
//   loop that draws the same final quads with the same renderer in the same run: plain
//   copies for upright quads, geometry for the rest, as the front end submits them. The
//   bare loop's textures are copied once; its items and vertices are the same frame's
//   list, taken outside its timing, since the wobble turns the batter's upright quad (a
//   copy) into a sheared one (triangles) and back, and one frame taken for all would
//   favour one side.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/DrawReplay.h"
#include "bench/Figures.h"
#include "bench/GameSession.h"
#include "bench/SoftDisc.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteWobble.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace engine;
using bench::BareReplay;
using bench::Game;
using bench::Uploads;
using bench::median;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetNs = 1e9 / 60;
constexpr int kStamps = 2000;
constexpr float kBowlY = -1.4f;  // the bowl's centre in the world
const char* const kBowlArea = "Bowl/BowlArea";
const char* const kPourEffects[] = {"Bowl/FlourDust", "Bowl/SugarGrains", "Bowl/CocoaDust"};

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }


// The kitchen driven to its mixing station with the peeling stamps alive; play() is the
// player's part of each later frame.
class BusyKitchen {
public:
    explicit BusyKitchen(Game& g) : g_(g) {}

    // False with the reason skipped on STATE.
    bool enter(benchmark::State& state) {
        Engine& e = g_.e();
        e.prefs().setInt("GDPR", 1);
        e.loadSceneNow("MorvelActivities");
        wait(1);
        if (!drag(state, "Egg")) return false;
        wait(3.4f);  // the flight, the crack frames, the flour coming on stage
        for (int k = 0; k < 3; ++k) {
            if (!drag(state, "FlourStation/Spoon")) return false;
            wait(3.8f);
        }
        for (const char* container : {"Sugar", "Milk", "Butter", "Cocoa"}) {
            wait(0.8f);
            if (!drag(state, container)) return false;
            wait(4);
        }
        wait(1);  // the spoon slides into the bowl
        for (const char* path : kPourEffects) {
            GameObject* o = e.find(path);
            auto* ps = o ? o->getComponent<ParticleSystem>() : nullptr;
            if (!ps) return skip(state, std::string("MorvelActivities has no ParticleSystem on ") + path);
            ps->Play();
        }
        GameObject* mixture = e.find("Bowl/Mixture");
        animator_ = mixture ? mixture->getComponent<Animator>() : nullptr;
        wobble_ = mixture ? mixture->getComponent<SpriteWobble>() : nullptr;
        if (!animator_ || !wobble_) return skip(state, "MorvelActivities has no Bowl/Mixture with an Animator and a wobble");
        addPeeling();
        // The press on the spoon's head, then the circles around it.
        e.input().setPointerPosition({360, 540});
        e.input().setButton(0, true);
        g_.frame();
        return true;
    }

    // Checks that the frames stayed the busiest station's.
    bool stillBusy(benchmark::State& state) {
        if (animator_->currentState() != "Mixing" || !wobble_->enabled())
            return skip(state, "the batter is not mixing (state \"" + animator_->currentState() + "\")");
        for (const char* path : kPourEffects)
            if (g_.e().find(path)->getComponent<ParticleSystem>()->aliveCount() == 0)
                return skip(state, std::string("no pour particles alive on ") + path);
        if (stamps_.size() != static_cast<size_t>(kStamps)) return skip(state, "the stamps did not stay 2,000");
        return true;
    }

    // Outside the timing: the batter's animation starts again before it would end, and
    // FRAME plays on past the clip's first 0.8 s, in which the batter fades in over the
    // ingredients; the frames timed all show the batter alone, stirred and wobbling.
    template <class Frame>
    void keepMixing(Frame frame) {
        if (started_ && animator_->normalizedTime() < 0.8f) return;
        started_ = true;
        animator_->Play("Mixing");
        for (int i = 0; i < 50; ++i) frame();
    }

    // The player's part of a frame: the spoon moves on its circle, one or two stamps come
    // where the rub goes and as many of the oldest go.
    void play() {
        Engine& e = g_.e();
        ++frame_;
        e.input().setPointerPosition(stirPoint());
        for (int k = 0; k < 1 + (frame_ & 1); ++k) {
            e.destroy(stamps_.front());
            stamps_.pop_front();
            stamps_.push_back(e.instantiate(*stamp_, spot(next_++), Quaternion(), parent_));
        }
    }

private:
    static bool skip(benchmark::State& state, const std::string& why) {
        state.SkipWithError(why.c_str());
        return false;
    }

    void wait(float seconds) { g_.frames(static_cast<int>(std::lround(seconds * 60))); }

    bool screenPoint(benchmark::State& state, const char* path, Vector2& at) {
        Engine& e = g_.e();
        GameObject* o = e.find(path);
        Camera* camera = Camera::main(e);
        if (!o || !o->activeInHierarchy() || !camera)
            return skip(state, std::string("MorvelActivities: no active ") + path + " to drag, or no main camera");
        Vector3 p = camera->worldToScreenPoint(o->position());
        at = {p.x, p.y};
        return true;
    }

    // A drag of PATH onto the bowl in 20 moves, one frame each.
    bool drag(benchmark::State& state, const char* path) {
        Vector2 from, to;
        if (!screenPoint(state, path, from) || !screenPoint(state, kBowlArea, to)) return false;
        Input& in = g_.e().input();
        in.setPointerPosition(from);
        in.setButton(0, true);
        g_.frame();
        for (int i = 1; i <= 20; ++i) {
            in.setPointerPosition(from + (to - from) * (static_cast<float>(i) / 20));
            g_.frame();
        }
        in.setButton(0, false);
        g_.frame();
        return true;
    }

    // Flat circles around the spoon's head in the bowl, as the end-to-end stir.
    Vector2 stirPoint() const {
        const float a = static_cast<float>(frame_) * 0.25f;
        return {360 + 90 * std::cos(a), 540 + 25 * std::sin(a)};
    }

    // A cake picture over the bowl seen inside the stamps, and the stamps' template.
    void addPeeling() {
        Engine& e = g_.e();
        Sprite peel;
        peel.name = "bench_peel";
        peel.width = peel.height = 32;
        peel.texture = bench::softDisc(32);  // the peeling stamp's mask
        peel.texture->Apply();
        e.assets().addSprite(peel);
        GameObject* cake = e.createObject("PeelCake");
        cake->setPosition({0, kBowlY + 0.5f, 0});
        auto* sr = cake->addComponent<SpriteRenderer>();
        sr->sprite = "batter_6";
        sr->size = {3.2f, 2.0f};
        sr->sortingOrder = 10;
        sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        stamp_ = e.createTemplate("PeelMask");
        stamp_->addComponent<SpriteMask>()->sprite = "bench_peel";
        parent_ = e.createObject("PeelMasks");
        for (; next_ < kStamps; ++next_) stamps_.push_back(e.instantiate(*stamp_, spot(next_), Quaternion(), parent_));
    }

    // Stamp I of the rub over the cake, in rows.
    static Vector3 spot(int i) {
        const int perRow = 40, rows = 50;
        return {-1.5f + 0.075f * static_cast<float>(i % perRow),
                kBowlY + 0.5f - 0.95f + 0.038f * static_cast<float>((i / perRow) % rows), 0};
    }

    Game& g_;
    Animator* animator_ = nullptr;
    SpriteWobble* wobble_ = nullptr;
    GameObject* stamp_ = nullptr;
    GameObject* parent_ = nullptr;
    std::deque<GameObject*> stamps_;
    int next_ = 0;
    int frame_ = 0;
    bool started_ = false;
};

void BM_KitchenFrameEngine(benchmark::State& state) {
    Game g;
    if (!g.open(state)) return;
    BusyKitchen k(g);
    if (!k.enter(state)) return;
    Engine& e = g.e();
    DrawList list;
    Uploads uploads;
    auto frame = [&] {
        k.play();
        e.update(bench::kStep);
        list.build(e);
        uploads.of(list);
        e.endFrame();
    };
    for (int i = 0; i < 30; ++i) frame();  // the composed textures made, everything uploaded once
    for (auto _ : state) {
        k.keepMixing(frame);
        const auto t0 = Clock::now();
        frame();
        state.SetIterationTime(secondsSince(t0));
    }
    if (!k.stillBusy(state)) return;
    state.counters["items"] = static_cast<double>(list.items().size());
    state.counters["masks"] = kStamps;
}
BENCHMARK(BM_KitchenFrameEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3);

PELVANO_FIGURE(({"kitchen_frame_engine_share_of_budget", 0.1, true, [] {
                     auto ns = bench::nsPerIteration("BM_KitchenFrameEngine/manual_time");
                     if (!ns) return ns;
                     return std::optional<double>(*ns / kBudgetNs);
                 }}));

// The drawn frame and the bare loop's frame one after the other, so that both see the same
// load on the machine; the figure is the ratio of their median frames. Headless frames are
// drawn when read: one pixel read makes each frame a drawn one.
void BM_KitchenDrawnFrameAndBareSdl(benchmark::State& state) {
    Game g;
    if (!g.open(state)) return;
    BusyKitchen k(g);
    if (!k.enter(state)) return;
    std::vector<unsigned char> pixel;
    auto frame = [&] {
        k.play();
        g.frame();
        g.frontend().readPixels(0, 0, 1, 1, pixel);
    };
    BareReplay bare;
    if (!bare.ready()) {
        state.SkipWithError(("no software renderer or font renderer: " + std::string(SDL_GetError())).c_str());
        return;
    }
    DrawList list;
    // Untimed: the frame's list, built again on the same state, taken by the bare loop.
    auto capture = [&] {
        list.build(g.e());
        bare.capture(list);
    };
    for (int i = 0; i < 30; ++i) {  // textures uploaded, UI baked; the bare loop's textures made
        frame();
        capture();
        bare.frame();
    }
    k.keepMixing(frame);
    std::vector<double> drawnMs, bareMs;
    for (auto _ : state) {
        k.keepMixing(frame);
        auto t0 = Clock::now();
        frame();
        const double drawn = secondsSince(t0);
        state.SetIterationTime(drawn);
        drawnMs.push_back(drawn * 1e3);
        capture();
        t0 = Clock::now();
        bare.frame();
        bareMs.push_back(secondsSince(t0) * 1e3);
    }
    if (!k.stillBusy(state)) return;
    const double d = median(drawnMs), b = median(bareMs);
    state.counters["drawn_median_ms"] = d;
    state.counters["bare_median_ms"] = b;
    state.counters["drawn_vs_bare"] = b > 0 ? d / b : 0;
    state.counters["items"] = static_cast<double>(list.items().size());
}
BENCHMARK(BM_KitchenDrawnFrameAndBareSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

PELVANO_FIGURE(({"kitchen_drawn_frame_vs_bare_sdl", 1.25, true, [] {
                     return bench::counter("BM_KitchenDrawnFrameAndBareSdl/iterations:400/manual_time", "drawn_vs_bare");
                 }}));

}  // namespace
