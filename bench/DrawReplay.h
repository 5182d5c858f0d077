/*
 * Does the pixel work of a frame outside the engine, in two separate ways. Uploads copies the
 * pending part of textures into memory, either from a draw list or as the assets report them
 * ready. BareReplay works in two steps: capture() turns a list into ops with their SDL textures
 * and rendered texts already looked up, and frame() then draws those ops as often as asked, so the
 * lookups stay out of the drawing. median() reduces a set of values to one figure.
 */
#pragma once
// What the kitchen benchmarks share: the front end's texture uploads done into one staging
// buffer (the engine's part of a drawn frame), and a frame's draw list replayed by a bare
// SDL loop on a software renderer of its own, to compare the drawn frames against.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"

namespace bench {

using engine::DrawItem;
using engine::DrawKind;
using engine::DrawList;
using engine::PixelRect;
using engine::Texture;

// What the front end's upload does with the textures a list names, into one staging buffer.
// Like the front end, it also takes the textures the scene loader makes ready as a scene is
// built (while it watches an engine's assets).
class Uploads {
public:
    Uploads() = default;
    explicit Uploads(engine::Assets& assets) : watched_(&assets) {
        // The hook holds this object's address, so the object must not be copied and the
        // destructor has to take the hook off; the assets have to outlive this object.
        assets.setTextureReadyHook([this](Texture& t) { upload(t); });
    }
    ~Uploads() {
        if (watched_) watched_->setTextureReadyHook(nullptr);
    }
    Uploads(const Uploads&) = delete;
    Uploads& operator=(const Uploads&) = delete;

    void of(const DrawList& list) {
        for (const DrawItem& item : list.items())
            if (item.texture) upload(*item.texture);
        benchmark::DoNotOptimize(staging_.data());
    }

private:
    void upload(Texture& t) {
        if (t.pendingUpload().empty()) return;
        const PixelRect r = t.takeUpload();
        // Grows only, to the largest texture met at four bytes a pixel, so later uploads reuse the
        // memory.
        staging_.resize(std::max(staging_.size(), static_cast<size_t>(t.width()) * t.height() * 4));
        // The part lands where it would sit in a full image of the texture. For a 100 by 50
        // texture with r.x 10 and r.top() 20, it starts at byte ((50 - 20) * 100 + 10) * 4 =
        // 12040.
        t.copyForUpload(r, staging_.data() + (static_cast<size_t>(t.height() - r.top()) * t.width() + r.x) * 4,
                        t.width() * 4);
    }

    engine::Assets* watched_ = nullptr;
    std::vector<uint8_t> staging_;
};

// A frame's draw list replayed by plain SDL on a software renderer of its own: the textures
// copied once into SDL textures, the texts rendered once, then the list's clears, copies and
// geometry and the one-pixel read.
class BareReplay {
public:
    BareReplay() {
        // A step that fails leaves its member null or false, so ready() has to be checked before
        // capture() or frame() is used.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ttf_ = TTF_Init() == 0;
    }
    ~BareReplay() {
        // Textures go before their renderer, since SDL_DestroyRenderer frees those still left and
        // these pointers would dangle; the renderer goes before the surface it draws on. TTF_Quit
        // pairs only with a TTF_Init that succeeded.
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
        // The cast needs the list's vertices to have the exact layout of SDL_Vertex. Vertices and
        // indices are copied, so frame() does not read the list's own arrays of them.
        vertices_.assign(reinterpret_cast<const SDL_Vertex*>(list.vertices().data()),
                         reinterpret_cast<const SDL_Vertex*>(list.vertices().data()) + list.vertices().size());
        indices_ = list.indices();
        for (const DrawItem& item : list.items()) {
            // The op copies the item, but item.texture still points at the engine's texture, which
            // triangles() reads, so that texture has to live as long as the ops.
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
                        // Centred at the text's own size, not stretched: an area at x 100 and 200
                        // wide puts a text 50 wide at 100 + (200 - 50) / 2 = 175.
                        SDL_FRect dst{item.area.x + (item.area.w - w) / 2, item.area.y + (item.area.h - h) / 2, w, h};
                        SDL_RenderCopyF(renderer_, op.text.texture, nullptr, &dst);
                    }
                    break;
            }
        }
        uint32_t pixel = 0;
        // SDL may queue its draw calls; reading a pixel back, here the bottom left one, makes it
        // carry them out, so their cost falls inside the frame.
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

    // Looks the texture up by address. The copy is not refreshed, so later changes to the engine's
    // pixels do not show. A null texture yields null, which triangles() and image() draw as plain
    // colour.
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
        // Stored even when the font did not open or the text did not render, so the attempt is not
        // repeated; frame() skips a null texture.
        return texts_.emplace(key, text).first->second;
    }

    void triangles(const Op& op) {
        const DrawItem& item = op.item;
        const SDL_Vertex* q = vertices_.data() + item.firstVertex;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // A textured upright rectangle is drawn as a plain copy instead of triangles. The test
        // wants the corners in the order top left, top right, bottom left, bottom right; its
        // strict comparisons leave mirrored and empty ones to SDL_RenderGeometry.
        if (op.texture && item.vertexCount == 4 && item.indexCount == 6 && q[0].position.y == q[1].position.y &&
            q[2].position.y == q[3].position.y && q[0].position.x == q[2].position.x &&
            q[1].position.x == q[3].position.x && q[0].position.x < q[1].position.x &&
            q[0].position.y < q[2].position.y && q[0].tex_coord.x < q[1].tex_coord.x &&
            q[0].tex_coord.y < q[2].tex_coord.y) {
            const float tw = static_cast<float>(item.texture->width()), th = static_cast<float>(item.texture->height());
            // Texture coordinates become whole texels: with tw 64, u from 0.25 to 0.5 gives sx 16
            // and a width of 32 - 16 = 16. The minimum of 1 keeps a thin piece from vanishing.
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
        // Indices count from the item's first vertex, as q is the base passed in; without indices
        // SDL takes the vertices in threes, in order.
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
            // Colour and alpha mod stay on an SDL texture until changed, and several ops may share
            // one, so they are set for each op.
            SDL_SetTextureColorMod(op.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(op.texture, c.a);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        }
        // n grid lines each way bound (n - 1) * (n - 1) cells: 4 lines give 9 cells, and n below 2
        // draws nothing.
        for (int j = 0; j + 1 < item.n; ++j)
            for (int i = 0; i + 1 < item.n; ++i) {
                float x0 = item.xs[i], x1 = item.xs[i + 1], y0 = item.ys[j], y1 = item.ys[j + 1];
                if (item.clipped) {
                    x0 = std::max(x0, item.clip.x), x1 = std::min(x1, item.clip.x + item.clip.w);
                    y0 = std::max(y0, item.clip.y), y1 = std::min(y1, item.clip.y + item.clip.h);
                }
                // A cell wholly outside the clip ends up reversed: 0 to 100 against a clip
                // starting at 120 gives x0 120 and x1 100, and is skipped.
                if (x1 <= x0 || y1 <= y0) continue;
                SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
                if (!op.texture) {
                    SDL_RenderFillRectF(renderer_, &dst);
                    continue;
                }
                // The source rounds outwards to keep partly covered texels: with tw 64, us from
                // 0.1 to 0.3 spans 6.4 to 19.2, giving sx 6 and a width of 20 - 6 = 14.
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

// The median of V (the upper one of an even count), 0 for none.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    // Only the middle element has to be in place, so a full sort is not needed; V is a copy, so
    // the caller's order stays. For {4, 1, 3, 2}, index 2 then holds 3.
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
