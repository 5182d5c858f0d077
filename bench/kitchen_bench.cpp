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
using bench::Game;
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

// What the front end's upload does with the textures a list names, into one staging buffer.
class Uploads {
public:
    void of(const DrawList& list) {
        for (const DrawItem& item : list.items())
            if (item.texture && !item.texture->pendingUpload().empty()) {
                Texture& t = *item.texture;
                const PixelRect r = t.takeUpload();
                staging_.resize(std::max(staging_.size(), static_cast<size_t>(t.width()) * t.height() * 4));
                t.copyForUpload(r, staging_.data() + (static_cast<size_t>(t.height() - r.top()) * t.width() + r.x) * 4,
                                t.width() * 4);
            }
        benchmark::DoNotOptimize(staging_.data());
    }

private:
    std::vector<uint8_t> staging_;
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

// A frame's draw list replayed by plain SDL on a software renderer of its own: the textures
// copied once into SDL textures, the texts rendered once, then the list's clears, copies and
// geometry and the one-pixel read.
class BareReplay {
public:
    BareReplay() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ttf_ = TTF_Init() == 0;
    }
    ~BareReplay() {
        for (auto& [t, sdl] : textures_) SDL_DestroyTexture(sdl);
        for (auto& [key, text] : texts_) SDL_DestroyTexture(text.texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        if (ttf_) TTF_Quit();
    }
    BareReplay(const BareReplay&) = delete;
    BareReplay& operator=(const BareReplay&) = delete;

    bool ready() const { return renderer_ && ttf_; }

    // Takes LIST as the frame to draw; a texture is copied the first time it is named, a
    // text rendered the first time it is shown.
    void capture(const DrawList& list) {
        ops_.clear();
        vertices_.assign(reinterpret_cast<const SDL_Vertex*>(list.vertices().data()),
                         reinterpret_cast<const SDL_Vertex*>(list.vertices().data()) + list.vertices().size());
        indices_ = list.indices();
        for (const DrawItem& item : list.items()) {
            Op op{item, textureOf(item.texture), {}};
            if (item.kind == DrawKind::Text) op.text = textOf(item);
            ops_.push_back(op);
        }
    }

    void frame() {
        for (const Op& op : ops_) {
            const DrawItem& item = op.item;
            switch (item.kind) {
                case DrawKind::Clear:
                    SDL_SetRenderDrawBlendMode(renderer_,
                                               item.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.color.a);
                    if (item.source)
                        SDL_RenderFillRect(renderer_, nullptr);
                    else
                        SDL_RenderClear(renderer_);
                    break;
                case DrawKind::Triangles: triangles(op); break;
                case DrawKind::Image: image(op); break;
                case DrawKind::Text:
                    if (op.text.texture) {
                        const float w = static_cast<float>(op.text.w), h = static_cast<float>(op.text.h);
                        SDL_FRect dst{item.area.x + (item.area.w - w) / 2, item.area.y + (item.area.h - h) / 2, w, h};
                        SDL_RenderCopyF(renderer_, op.text.texture, nullptr, &dst);
                    }
                    break;
            }
        }
        uint32_t pixel = 0;
        SDL_Rect r{0, 1279, 1, 1};
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }

private:
    struct Text {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    struct Op {
        DrawItem item;
        SDL_Texture* texture;
        Text text;
    };

    SDL_Texture* textureOf(Texture* t) {
        if (!t) return nullptr;
        for (auto& [known, sdl] : textures_)
            if (known == t) return sdl;
        SDL_Texture* sdl =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, t->width(), t->height());
        void* pixels = nullptr;
        int pitch = 0;
        if (sdl && SDL_LockTexture(sdl, nullptr, &pixels, &pitch) == 0) {
            t->copyForUpload({0, 0, t->width(), t->height()}, static_cast<uint8_t*>(pixels), pitch);
            SDL_UnlockTexture(sdl);
        }
        SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sdl, SDL_ScaleModeNearest);
        textures_.emplace_back(t, sdl);
        return sdl;
    }

    Text textOf(const DrawItem& item) {
        const std::string key = *item.fontFile + " " + std::to_string(item.fontSize) + " " + *item.text;
        auto it = texts_.find(key);
        if (it != texts_.end()) return it->second;
        Text text;
        if (TTF_Font* font = TTF_OpenFont(item.fontFile->c_str(), item.fontSize)) {
            SDL_Color c{item.color.r, item.color.g, item.color.b, item.color.a};
            if (SDL_Surface* s =
                    TTF_RenderUTF8_Blended_Wrapped(font, item.text->c_str(), c, static_cast<Uint32>(item.wrap))) {
                text = {SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
                SDL_FreeSurface(s);
            }
            TTF_CloseFont(font);
        }
        return texts_.emplace(key, text).first->second;
    }

    void triangles(const Op& op) {
        const DrawItem& item = op.item;
        const SDL_Vertex* q = vertices_.data() + item.firstVertex;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        if (op.texture && item.vertexCount == 4 && item.indexCount == 6 && q[0].position.y == q[1].position.y &&
            q[2].position.y == q[3].position.y && q[0].position.x == q[2].position.x &&
            q[1].position.x == q[3].position.x && q[0].position.x < q[1].position.x &&
            q[0].position.y < q[2].position.y && q[0].tex_coord.x < q[1].tex_coord.x &&
            q[0].tex_coord.y < q[2].tex_coord.y) {
            const float tw = static_cast<float>(item.texture->width()), th = static_cast<float>(item.texture->height());
            const int sx = static_cast<int>(std::lround(q[0].tex_coord.x * tw));
            const int sy = static_cast<int>(std::lround(q[0].tex_coord.y * th));
            SDL_Rect src{sx, sy, std::max(1, static_cast<int>(std::lround(q[1].tex_coord.x * tw)) - sx),
                         std::max(1, static_cast<int>(std::lround(q[2].tex_coord.y * th)) - sy)};
            const float x0 = std::round(q[0].position.x), y0 = std::round(q[0].position.y);
            SDL_FRect dst{x0, y0, std::max(1.f, std::round(q[1].position.x) - x0),
                          std::max(1.f, std::round(q[2].position.y) - y0)};
            SDL_SetTextureColorMod(op.texture, q[0].color.r, q[0].color.g, q[0].color.b);
            SDL_SetTextureAlphaMod(op.texture, q[0].color.a);
            SDL_RenderCopyF(renderer_, op.texture, &src, &dst);
            return;
        }
        SDL_RenderGeometry(renderer_, op.texture, q, static_cast<int>(item.vertexCount),
                           item.indexCount ? indices_.data() + item.firstIndex : nullptr,
                           static_cast<int>(item.indexCount));
    }

    // The image's cells as plain copies (or fills), cut to its fill when it has one.
    void image(const Op& op) {
        const DrawItem& item = op.item;
        SDL_Color c{item.color.r, item.color.g, item.color.b, item.color.a};
        int tw = 0, th = 0;
        if (op.texture) {
            SDL_QueryTexture(op.texture, nullptr, nullptr, &tw, &th);
            SDL_SetTextureColorMod(op.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(op.texture, c.a);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        }
        for (int j = 0; j + 1 < item.n; ++j)
            for (int i = 0; i + 1 < item.n; ++i) {
                float x0 = item.xs[i], x1 = item.xs[i + 1], y0 = item.ys[j], y1 = item.ys[j + 1];
                if (item.clipped) {
                    x0 = std::max(x0, item.clip.x), x1 = std::min(x1, item.clip.x + item.clip.w);
                    y0 = std::max(y0, item.clip.y), y1 = std::min(y1, item.clip.y + item.clip.h);
                }
                if (x1 <= x0 || y1 <= y0) continue;
                SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
                if (!op.texture) {
                    SDL_RenderFillRectF(renderer_, &dst);
                    continue;
                }
                const int sx = static_cast<int>(item.us[i] * static_cast<float>(tw));
                const int sy = static_cast<int>(item.vs[j] * static_cast<float>(th));
                SDL_Rect src{sx, sy, std::max(1, static_cast<int>(std::ceil(item.us[i + 1] * static_cast<float>(tw))) - sx),
                             std::max(1, static_cast<int>(std::ceil(item.vs[j + 1] * static_cast<float>(th))) - sy)};
                SDL_RenderCopyF(renderer_, op.texture, &src, &dst);
            }
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ttf_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Op> ops_;
    std::vector<std::pair<Texture*, SDL_Texture*>> textures_;
    std::map<std::string, Text> texts_;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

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
