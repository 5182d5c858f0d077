/*
 * Turns a built draw list into SDL calls, in list order, and keeps the textures and fonts those
 * calls need from frame to frame. submit() opens the frame by advancing frame_, hands the items to
 * the drawing methods for their kinds and closes with evict(), which ages the caches by that same
 * counter. On a software renderer images and text go through baked(), which answers null until a
 * key has been wanted in two frames running, so both callers keep a direct path as well. Methods
 * that draw into a texture put the previous render target back before they return.
 */
#include "platform/sdl/SceneDrawer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

SDL_Color toSdl(const Pixel32& c) { return {c.r, c.g, c.b, c.a}; }

// Cuts [A, B] to [LO, HI], carrying the texture stops [TA, TB] along; false when nothing
// is left.
bool cutSpan(float& a, float& b, float& ta, float& tb, float lo, float hi) {
    // With [0, 100] carrying stops [0, 1], a cut to [25, 50] gives ka = 0.25 and kb = 0.5, so the
    // stops become [0.25, 0.5].
    float na = std::max(a, lo), nb = std::min(b, hi);
    // This also turns away an empty or reversed span (b <= a), so the divisions by b - a below
    // cannot meet a zero. The arguments are left untouched in that case.
    if (nb <= na) return false;
    float ka = (na - a) / (b - a), kb = (nb - a) / (b - a);
    float sa = ta, sb = tb;
    ta = sa + (sb - sa) * ka;
    tb = sa + (sb - sa) * kb;
    a = na;
    b = nb;
    return true;
}

// drawTriangles() and drawSmoothMeshes() reinterpret the list's vertices as SDL_Vertex without
// converting them; a change to either layout has to stop the build here rather than scramble
// positions and colours.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex) && offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord),
              "a draw list vertex is submitted as an SDL_Vertex");

}  // namespace

SceneDrawer::SceneDrawer(Engine& engine, SDL_Renderer* renderer, int width, int height)
    : engine_(engine), renderer_(renderer), width_(width), height_(height) {
    // The software renderer's smooth scaling bleeds between a sprite's slices; nearest
    // sampling there keeps headless frames exact.
    SDL_RendererInfo info;
    // A renderer that cannot be queried counts as a software one: it gets nearest sampling and
    // baking. The && also keeps info from being read when the query failed and left it unset.
    smooth_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    bake_ = !smooth_;
}

void SceneDrawer::prepare(SDL_Texture* t) const {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

// The renderer must still be alive here: SDL_DestroyRenderer frees the textures that belong to it,
// and destroying them again afterwards would touch freed memory.
SceneDrawer::~SceneDrawer() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, b] : baked_) SDL_DestroyTexture(b.texture);
    if (meshTarget_) SDL_DestroyTexture(meshTarget_);
    // fontOf() stores a null entry for a font that would not open, hence the test.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    // The textures' pixels stay with the engine; a later front end uploads them anew.
    for (Texture* t : uploaded_) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(t->handle()));
        // A null handle is what upload() takes as "not uploaded yet", so another drawer starts
        // this texture from nothing instead of using a dead pointer.
        t->setHandle(nullptr, nullptr);
    }
}

// The set remembers the key, not the text: a failure that repeats every frame is logged the first
// time, even if its message differs later.
void SceneDrawer::warnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) Log::warning(text);
}

// Taking the texture out of uploaded_ matters as much as freeing the SDL side: the destructor
// walks that set and would otherwise follow a pointer to a texture that is gone.
void SceneDrawer::textureDestroyed(Texture& t) {
    SDL_DestroyTexture(static_cast<SDL_Texture*>(t.handle()));
    uploaded_.erase(&t);
}

SDL_Texture* SceneDrawer::upload(Texture& t) {
    auto* sdl = static_cast<SDL_Texture*>(t.handle());
    if (!sdl) {
        sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, t.width(), t.height());
        if (!sdl) {
            warnOnce("texture", std::string("cannot make a texture: ") + SDL_GetError());
            return nullptr;
        }
        prepare(sdl);
        // Passing this drawer along with the handle ties the texture to its TextureUploader, the
        // interface through which textureDestroyed() is called.
        t.setHandle(sdl, this);
        uploaded_.insert(&t);
        // The new SDL texture has no defined contents, so the rectangle pending so far is not
        // enough: it is taken and dropped, and the whole area is marked in its place for the
        // shared path below to send.
        t.takeUpload();
        t.markDirty({0, 0, t.width(), t.height()});
        t.Apply();
    }
    // The rectangle counts rows from the bottom, SDL from the top. In a texture 64 high, a
    // rectangle whose top() is 14 starts at SDL row 64 - 14 = 50.
    const PixelRect r = t.takeUpload();
    if (r.empty()) return sdl;
    // The renderer's rows run top first.
    SDL_Rect rect{r.x, t.height() - r.top(), r.width, r.height};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl, &rect, &pixels, &pitch) == 0) {
        // The row stride comes from SDL's lock and may be larger than the rectangle's width in
        // bytes, so the copy has to step by pitch.
        t.copyForUpload(r, static_cast<uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(sdl);
    }
    return sdl;
}

void SceneDrawer::draw() {
    list_.build(engine_);
    submit(list_);
}

void SceneDrawer::submit(const DrawList& list) {
    // Advanced before anything is drawn, so that every lastUsed set during this submit equals the
    // frame_ that evict() compares against.
    ++frame_;
    const std::vector<DrawItem>& items = list.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // An opaque camera background directly followed by smooth-edged triangles is drawn as a
        // pair. When drawSmoothMeshes() returns false neither has been drawn, and both fall
        // through to the plain path, the meshes on the next turn of the loop.
        if (item.kind == DrawKind::Clear && item.source && item.color.a == 255 && i + 1 < items.size() &&
            items[i + 1].kind == DrawKind::Triangles && items[i + 1].smoothEdges &&
            drawSmoothMeshes(list, item, items[i + 1])) {
            // The triangles were drawn together with their background; without this step they
            // would be drawn a second time, unsmoothed.
            ++i;
            continue;
        }
        switch (item.kind) {
            case DrawKind::Clear:
                SDL_SetRenderDrawBlendMode(renderer_, item.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.color.a);
                // SDL_RenderClear overwrites the target whatever the blend mode, while a fill
                // obeys it. A see-through background with a source therefore has to be a fill, or
                // it would wipe out what was drawn before it.
                if (item.source)
                    SDL_RenderFillRect(renderer_, nullptr);
                else
                    SDL_RenderClear(renderer_);
                break;
            case DrawKind::Triangles: drawTriangles(list, item); break;
            case DrawKind::Image: drawImage(item); break;
            case DrawKind::Text: drawText(item); break;
        }
    }
    // Has to come after the last item: drawing refreshes lastUsed, and drawText() holds pointers
    // into texts_ while it works.
    evict();
}

void SceneDrawer::drawTriangles(const DrawList& list, const DrawItem& item) {
    SDL_Texture* texture = nullptr;
    if (item.texture && !(texture = upload(*item.texture))) return;
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The test below expects the corners in the order top left, top right, bottom left, bottom
    // right. Any rotation, skew or mirroring breaks one of its comparisons and sends the item on
    // to SDL_RenderGeometry.
    const DrawVertex* q = list.vertices().data() + item.firstVertex;
    // An upright, unmirrored textured quad is a plain copy to whole pixels: the software
    // renderer's triangles and fractional copies drift by a texel across a sprite.
    if (texture && item.vertexCount == 4 && item.indexCount == 6 && q[0].y == q[1].y && q[2].y == q[3].y &&
        q[0].x == q[2].x && q[1].x == q[3].x && q[0].x < q[1].x && q[0].y < q[2].y && q[0].u < q[1].u &&
        q[0].v < q[2].v) {
        const float tw = static_cast<float>(item.texture->width()), th = static_cast<float>(item.texture->height());
        // Stops are turned from 0..1 into texels before the cut; withinReach() interpolates
        // linearly, so it works in either unit.
        float u0 = q[0].u * tw, u1 = q[1].u * tw, v0 = q[0].v * th, v1 = q[2].v * th;
        // Whole pixels: a corner a hair off one stretches the copy by a pixel.
        float x0 = std::round(q[0].x), y0 = std::round(q[0].y), x1 = std::round(q[1].x), y1 = std::round(q[2].y);
        if (!withinReach(x0, x1, u0, u1, y0, y1, v0, v1)) return;
        const int sx = clampedInt(std::round(u0)), sy = clampedInt(std::round(v0));
        const int ex = clampedInt(std::round(u1)), ey = clampedInt(std::round(v1));
        // At least one texel is read: stops of 3.1 and 3.4 both round to 3, and an empty source
        // rectangle would draw nothing.
        SDL_Rect src{sx, sy, std::max(1, ex - sx), std::max(1, ey - sy)};
        // A sprite thinner than a pixel stays visible: edges at 10.2 and 10.4 both round to 10 and
        // are drawn one pixel wide.
        SDL_FRect dst{x0, y0, std::max(1.f, x1 - x0), std::max(1.f, y1 - y0)};
        SDL_SetTextureColorMod(texture, q[0].r, q[0].g, q[0].b);
        SDL_SetTextureAlphaMod(texture, q[0].a);
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        return;
    }
    const auto* v = reinterpret_cast<const SDL_Vertex*>(q);
    // Indices count from the item's own first vertex, since v already points there. Without
    // indices SDL takes the vertices three at a time, in order.
    const int* indices = item.indexCount ? list.indices().data() + item.firstIndex : nullptr;
    SDL_RenderGeometry(renderer_, texture, v, static_cast<int>(item.vertexCount), indices,
                       static_cast<int>(item.indexCount));
}

bool SceneDrawer::withinReach(float& x0, float& x1, float& u0, float& u1, float& y0, float& y1, float& v0,
                              float& v1) const {
    const float w = static_cast<float>(engine_.screenWidth()), h = static_cast<float>(engine_.screenHeight());
    // The common case leaves the rectangle exactly as it was, with no rounding from the
    // interpolation.
    if (x0 >= -w && x1 <= 2 * w && y0 >= -h && y1 <= 2 * h) return true;
    // On a screen 720 wide x is kept within -720..1440. A sprite from -1000000 to 1000000 with
    // stops 0..1 ends up with stops of about 0.49964 and 0.50072. If the cut in y fails, x may
    // already have been changed, so a caller must drop the rectangle on false.
    return cutSpan(x0, x1, u0, u1, -w, 2 * w) && cutSpan(y0, y1, v0, v1, -h, 2 * h);
}

// Renders the pair into meshTarget_ and copies that over the whole screen. A 720 x 1280 screen
// gets a 900 x 1600 target, which is kept between frames and made anew when the size changes.
bool SceneDrawer::drawSmoothMeshes(const DrawList& list, const DrawItem& background, const DrawItem& meshes) {
    const int w = static_cast<int>(std::lround(engine_.screenWidth() * kMeshScale)),
              h = static_cast<int>(std::lround(engine_.screenHeight() * kMeshScale));
    if (!meshTarget_ || meshTargetW_ != w || meshTargetH_ != h) {
        if (meshTarget_) SDL_DestroyTexture(meshTarget_);
        // The screen's own format: the software renderer scales linearly only between equal
        // formats.
        meshTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        meshTargetW_ = w;
        meshTargetH_ = h;
        if (!meshTarget_) {
            warnOnce("mesh target", std::string("cannot make the texture for smooth edges: ") + SDL_GetError());
            return false;
        }
        // The target starts from an opaque background, so the copy back can simply replace the
        // screen's pixels; blending would cost time and add nothing.
        SDL_SetTextureBlendMode(meshTarget_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(meshTarget_, SDL_ScaleModeLinear);
    }
    // Keeps evict() from freeing the target while meshes are still being drawn.
    meshTargetUsed_ = frame_;
    SDL_Texture* texture = nullptr;
    if (meshes.texture && !(texture = upload(*meshes.texture))) return true;

    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, meshTarget_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.color.r, background.color.g, background.color.b, 255);
    SDL_RenderClear(renderer_);
    const auto* v = reinterpret_cast<const SDL_Vertex*>(list.vertices().data() + meshes.firstVertex);
    // The list is const and its vertices are in screen pixels, so the scaling works on a copy.
    // scaled_ is a member to keep its memory from one frame to the next.
    scaled_.assign(v, v + meshes.vertexCount);
    for (SDL_Vertex& p : scaled_) {
        // The factor is taken from the rounded target size, not from kMeshScale: a screen 721 wide
        // gives a target of 901 and a factor of about 1.2497, so the right edge of the screen
        // lands exactly on the target's.
        p.position.x *= static_cast<float>(w) / static_cast<float>(engine_.screenWidth());
        p.position.y *= static_cast<float>(h) / static_cast<float>(engine_.screenHeight());
    }
    if (texture || meshes.indexCount) {
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, texture, scaled_.data(), static_cast<int>(scaled_.size()),
                           meshes.indexCount ? list.indices().data() + meshes.firstIndex : nullptr,
                           static_cast<int>(meshes.indexCount));
    } else {
        // Runs of opaque triangles are written without blending, which the software renderer
        // fills several times faster; the order stays the painter's.
        const int n = static_cast<int>(scaled_.size()) / 3 * 3;
        auto opaque = [&](int t) {
            return scaled_[t].color.a == 255 && scaled_[t + 1].color.a == 255 && scaled_[t + 2].color.a == 255;
        };
        // Neighbouring triangles of the same sort go out in one call: opaque, opaque, translucent,
        // opaque makes three calls, for vertices 0-5, 6-8 and 9-11. Gathering all the opaque ones
        // together would be fewer calls but would change what covers what.
        for (int start = 0; start < n;) {
            const bool run = opaque(start);
            int end = start + 3;
            while (end < n && opaque(end) == run) end += 3;
            SDL_SetRenderDrawBlendMode(renderer_, run ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, scaled_.data() + start, end - start, nullptr, 0);
            start = end;
        }
    }
    // Must come before the copy, which would otherwise draw the target onto itself.
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderCopy(renderer_, meshTarget_, nullptr, nullptr);
    return true;
}

// Used both straight to the screen and, with baking_ set, to paint a baked texture. N stops make
// (N - 1) x (N - 1) cells: 4 stops give the nine cells of a sliced image, 2 a single one.
void SceneDrawer::drawCells(SDL_Texture* texture, bool opaque, const float* xs, const float* ys, const float* us,
                            const float* vs, int n, SDL_Color color, const SDL_FRect* clip) {
    int tw = 0, th = 0;
    // While baking, cells are copied as they are (alpha included) into a clear texture.
    const SDL_BlendMode blend =
        baking_ || (color.a == 255 && texture && opaque) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (texture) {
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Copies, because the cuts below change them, and the next cell needs the shared edge
            // as it was.
            float x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1];
            float u0 = us[i], u1 = us[i + 1], v0 = vs[j], v1 = vs[j + 1];
            // A slice with no width or height has nothing to draw.
            if (x1 <= x0 || y1 <= y0) continue;
            // The texture stops are cut along with the edges, so a clipped cell shows part of its
            // picture instead of a squeezed whole.
            if (clip && (!cutSpan(x0, x1, u0, u1, clip->x, clip->x + clip->w) ||
                         !cutSpan(y0, y1, v0, v1, clip->y, clip->y + clip->h)))
                continue;
            // A baked texture is bounded by its own size and drawn whole.
            if (!baking_ && !withinReach(x0, x1, u0, u1, y0, y1, v0, v1)) continue;
            // Cells meet on whole pixels: the software renderer truncates a copy's corner
            // and size apart, which leaves hairlines between cells at fractional edges.
            const float rx0 = std::round(x0), ry0 = std::round(y0);
            // Both edges are rounded and the size is their difference. Cells 10.4..20.6 and
            // 20.6..30.3 become 10..21 and 21..30, with neither gap nor overlap.
            SDL_FRect dst{rx0, ry0, std::round(x1) - rx0, std::round(y1) - ry0};
            // Unlike a lone sprite, a cell that rounds to nothing is left out: widening it to a
            // pixel would run over its neighbour.
            if (dst.w <= 0 || dst.h <= 0) continue;
            if (!texture) {
                SDL_RenderFillRectF(renderer_, &dst);
                continue;
            }
            // UI is never rotated: plain copies, exact texels on every renderer.
            int sx = clampedInt(u0 * static_cast<float>(tw)), sy = clampedInt(v0 * static_cast<float>(th));
            // The end is rounded up to take in a partly covered texel, 7.2 to 8. The small amount
            // taken off first absorbs float error: a stop meant to be 32 that comes out as 32.0001
            // would otherwise become 33 and pull in a texel of the next slice.
            int ex = clampedInt(std::ceil(u1 * static_cast<float>(tw) - 2e-3f));
            int ey = clampedInt(std::ceil(v1 * static_cast<float>(th) - 2e-3f));
            SDL_Rect src{sx, sy, std::max(1, ex - sx), std::max(1, ey - sy)};
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        }
    // Puts back the mode prepare() set, since the texture is shared with other items.
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void SceneDrawer::drawImage(const DrawItem& item) {
    SDL_Texture* texture = nullptr;
    if (item.texture && !(texture = upload(*item.texture))) return;
    const SDL_Color color = toSdl(item.color);
    const int n = item.n;
    const float* xs = item.xs;
    const float* ys = item.ys;
    const float x = item.xs[0], y = item.ys[0];
    const SDL_FRect fill{item.clip.x, item.clip.y, item.clip.w, item.clip.h};
    const bool filled = item.clipped;
    // Entered on a software renderer. When baked() has no texture to give, control drops to the
    // direct drawCells() call at the end.
    if (bake_) {
        // The image as drawn, kept in a texture of its own size: later frames copy it plain.
        const SDL_FRect area{item.area.x, item.area.y, item.area.w, item.area.h};
        const int bw = clampedInt(std::round(area.w)), bh = clampedInt(std::round(area.h));
        // An opaque source covers every pixel: the texture needs no alpha channel, and the
        // tint's alpha applies to the whole copy, so a fade keeps its texture.
        const Cover cover = !item.opaqueSource ? Cover::PerPixel : color.a == 255 ? Cover::Opaque : Cover::Uniform;
        SDL_Color paint = color;
        if (cover == Cover::Uniform) paint.a = 255;
        const float w = xs[n - 1] - x, h = ys[n - 1] - y;
        // Images with equal keys share one baked texture. Distances are measured from the first
        // stop, so an image that merely moves keeps its key. They are stored in sixteenths of a
        // pixel, a stop 12.5 pixels in as 200, so float noise below that seldom makes a new key.
        std::string key = "image ";
        key.append(std::to_string(reinterpret_cast<uintptr_t>(texture))).append(" ");
        key.append(std::to_string(std::lround(w))).append("x").append(std::to_string(std::lround(h))).append(" ");
        // Inner stops only: the first is the origin and the last is already covered by the size. A
        // plain image with two stops adds nothing here.
        for (int i = 1; i + 1 < n; ++i)
            key.append(std::to_string(std::lround((xs[i] - x) * 16)))
                .append(",")
                .append(std::to_string(std::lround((ys[i] - y) * 16)))
                .append(" ");
        if (filled)
            key.append("fill ")
                .append(std::to_string(std::lround((fill.x - x) * 16)))
                .append(",")
                .append(std::to_string(std::lround((fill.y - y) * 16)))
                .append(",")
                .append(std::to_string(std::lround(fill.w * 16)))
                .append(",")
                .append(std::to_string(std::lround(fill.h * 16)));
        // Stops are kept to five decimals, 0.25 as 25000, so two parts of one atlas texture get
        // different keys.
        for (int i = 0; i < n; ++i)
            key.append(" ").append(std::to_string(std::lround(item.us[i] * 1e5))).append(",").append(
                std::to_string(std::lround(item.vs[i] * 1e5)));
        key.append(" ").append(std::to_string(paint.r)).append(",").append(std::to_string(paint.g)).append(",");
        key.append(std::to_string(paint.b)).append(",").append(std::to_string(paint.a));
        SDL_Texture* t = baked(key, bw, bh, cover, [&] {
            // Room for four stops each way, so n must not be larger. The cells are moved so that
            // the area's corner falls on the baked texture's origin.
            float lx[4], ly[4];
            for (int i = 0; i < n; ++i) {
                lx[i] = xs[i] - area.x;
                ly[i] = ys[i] - area.y;
            }
            SDL_FRect local{0, 0, area.w, area.h};
            drawCells(texture, item.opaqueSource, lx, ly, item.us, item.vs, n, paint, filled ? &local : nullptr);
        });
        if (t) {
            // The copy has the baked texture's own size at a whole-pixel position, which makes it
            // the plain unscaled copy that the software renderer is quick at.
            SDL_FRect dst{std::round(area.x), std::round(area.y), static_cast<float>(bw), static_cast<float>(bh)};
            if (cover == Cover::Uniform) SDL_SetTextureAlphaMod(t, color.a);
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
            return;
        }
    }
    // Reached by a renderer that does not bake, and by an image seen for the first time, too large
    // to bake, or whose texture could not be made.
    drawCells(texture, item.opaqueSource, xs, ys, item.us, item.vs, n, color, filled ? &fill : nullptr);
}

SDL_Texture* SceneDrawer::baked(const std::string& key, int w, int h, Cover cover, const std::function<void()>& paint) {
    auto it = baked_.find(key);
    if (it != baked_.end()) {
        // A hit does not enter the key in wantedNow_, so once its texture has been evicted the key
        // must again be wanted in two frames running.
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    // Only what looks the same two frames running is kept: a tweened size or colour would
    // make a new texture every frame.
    bool seenBefore = wantedBefore_.count(key) > 0;
    wantedNow_.insert(key);
    // One texture may take a quarter of the budget at most, 3,686,400 pixels or four screens of
    // 720 x 1280. The product is computed in 64 bits because two large ints could overflow.
    if (!seenBefore || w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxBakedPixels / 4) return nullptr;
    // Without an alpha channel the software blitter copies, or blends by one alpha for the
    // whole texture, several times faster than it blends pixel by pixel.
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, cover == Cover::PerPixel ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                          SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    // Without blending the clear writes zero alpha as well, so pixels the paint leaves alone stay
    // transparent in a texture that has an alpha channel.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Tells drawCells() to copy alpha unblended and to skip the screen-based cut, whose limits
    // mean nothing in a texture's own coordinates.
    baking_ = true;
    paint();
    baking_ = false;
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(t, cover == Cover::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Must match the pixels stored in the entry, which evict() takes off again; otherwise the
    // budget would drift.
    bakedPixels_ += static_cast<int64_t>(w) * h;
    return baked_.emplace(key, Baked{t, frame_, static_cast<int64_t>(w) * h}).first->second.texture;
}

void SceneDrawer::drawText(const DrawItem& item) {
    const SDL_Color fillColor = toSdl(item.color), outlineColor = toSdl(item.outlineColor);
    const int size = item.fontSize;
    const int align = item.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : item.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER;
    const Vector2 objectScale = item.scale;
    // The text without its outline is fetched even when its fill is invisible, because its size
    // also places the outline.
    const TextTexture* body = textOf(*item.fontFile, size, 0, align, item.wrap, *item.text);
    if (!body) return;
    float dw = static_cast<float>(body->width) * objectScale.x, dh = static_cast<float>(body->height) * objectScale.y;
    // In an area starting at 100 and 200 wide, a text 80 wide begins at 100 when left-aligned, 220
    // when right-aligned and 160 when centred.
    float x = align == TTF_WRAPPED_ALIGN_LEFT    ? item.area.x
              : align == TTF_WRAPPED_ALIGN_RIGHT ? item.area.x + item.area.w - dw
                                                 : item.area.x + (item.area.w - dw) / 2;
    float y = item.area.y + (item.area.h - dh) / 2;

    if (outlineColor.a > 0) {
        // A sixteenth of the font size, rounded, and at least a pixel: size 40 gives 3, size 6
        // gives 1.
        int outline = std::max(1, static_cast<int>(std::lround(size / 16.0)));
        // The outlined rendering is larger by the outline on each side, so it starts that much
        // further up and left, scaled like the text. body stays valid although this call may add
        // an entry: an unordered_map does not move its elements when it grows.
        if (const TextTexture* o = textOf(*item.fontFile, size, outline, align, item.wrap, *item.text)) {
            drawTinted(
                *o, outlineColor,
                {x - static_cast<float>(outline) * objectScale.x, y - static_cast<float>(outline) * objectScale.y,
                 static_cast<float>(o->width) * objectScale.x, static_cast<float>(o->height) * objectScale.y});
        }
    }
    // Drawn last so the fill lies over the outline's inner part.
    if (fillColor.a > 0) drawTinted(*body, fillColor, {x, y, dw, dh});
}

void SceneDrawer::drawTinted(const TextTexture& text, SDL_Color color, SDL_FRect dst) {
    auto tint = [&] {
        SDL_SetTextureColorMod(text.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(text.texture, color.a);
    };
    if (bake_) {
        std::string key = "text ";
        key.append(std::to_string(color.r)).append(",").append(std::to_string(color.g)).append(",");
        // text.key already names the font, size, outline, alignment, wrap width and text, so the
        // tint is all that has to be added.
        key.append(std::to_string(color.b)).append(",").append(std::to_string(color.a)).append(" ").append(text.key);
        SDL_Texture* t = baked(key, text.width, text.height, Cover::PerPixel, [&] {
            tint();
            // The glyphs' alpha has to arrive in the clear texture unchanged; blending here and
            // again on the screen would apply it twice and thin the edges.
            SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, text.texture, nullptr, nullptr);
            SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
        });
        if (t) {
            // Text drawn at its own size, give or take half a pixel, is snapped to whole pixels
            // and so copied unscaled. Scaled text keeps its exact rectangle.
            if (std::fabs(dst.w - static_cast<float>(text.width)) < 0.5f &&
                std::fabs(dst.h - static_cast<float>(text.height)) < 0.5f) {
                dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(text.width),
                       static_cast<float>(text.height)};
            }
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
            return;
        }
    }
    tint();
    SDL_RenderCopyF(renderer_, text.texture, nullptr, &dst);
}

// The outline is a setting of the open font itself, so each outline width gets a font of its own
// instead of switching a shared one back and forth.
TTF_Font* SceneDrawer::fontOf(const std::string& file, int size, int outline) {
    std::string key = file;
    key.append("\n").append(std::to_string(size)).append("\n").append(std::to_string(outline));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // The font stays open while it is used; SDL's own file opening would leave its
    // descriptor to child processes (the link opener), so the file is opened here.
    std::string why;
    TTF_Font* f = nullptr;
    // Ownership passes along the chain: the FILE takes the descriptor, the RWops closes the FILE
    // (SDL_TRUE), and SDL_ttf closes the RWops (the 1), even when opening the font fails. Each
    // failing step therefore closes only what has not yet been handed on.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
    } else if (FILE* fp = ::fdopen(fd, "rb"); !fp) {
        // Read before the close, which may overwrite errno.
        why = std::strerror(errno);
        ::close(fd);
    } else if (SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE); !rw) {
        why = SDL_GetError();
        std::fclose(fp);
    } else if (f = TTF_OpenFontRW(rw, 1, size); !f) {
        why = TTF_GetError();
    }
    if (f)
        TTF_SetFontOutline(f, outline);
    else
        warnOnce("ttf:" + file, "cannot open the font " + file + ": " + why);
    // A failure is stored too, as null, so a missing font is not opened again for every text in
    // every frame.
    fonts_.emplace(key, f);
    return f;
}

// The pointer returned lasts until evict() drops the entry, so it must not be kept beyond the
// frame.
const SceneDrawer::TextTexture* SceneDrawer::textOf(const std::string& file, int size, int outline, int align, int wrap,
                                                    const std::string& text) {
    std::string key = file;
    key.append("\n").append(std::to_string(size)).append(" ").append(std::to_string(outline)).append(" ");
    key.append(std::to_string(align)).append(" ").append(std::to_string(wrap)).append("\n").append(text);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = fontOf(file, size, outline);
    if (!font) return nullptr;
    // Set before each rendering: the alignment is not part of the font's key, so texts aligned
    // differently share the font, and the last one's setting would remain.
    TTF_SetFontWrappedAlign(font, align);
    // White glyphs, tinted when drawn: a fading or recoloured text keeps its texture.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!surface) {
        warnOnce("text:" + text, std::string("cannot render the text \"") + text + "\": " + TTF_GetError());
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    // The size is read before the surface is freed, and the entry takes its own copy of the key,
    // which is moved into the map below.
    TextTexture entry{t, surface->w, surface->h, frame_, key};
    SDL_FreeSurface(surface);
    // Nothing is cached here, so the next frame tries again.
    if (!t) return nullptr;
    prepare(t);
    return &texts_.emplace(std::move(key), entry).first->second;
}

// Runs once per submit. An entry last used in frame 10 survives frame 130 and is freed in frame
// 131.
void SceneDrawer::evict() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            bakedPixels_ -= it->second.pixels;
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
    // Over the budget: the longest unused go first.
    while (bakedPixels_ > kMaxBakedPixels && !baked_.empty()) {
        // lastUsed is the only measure, so if this frame's own textures exceed the budget, some of
        // them go as well. Their copies have already been issued.
        auto oldest = std::min_element(baked_.begin(), baked_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        SDL_DestroyTexture(oldest->second.texture);
        bakedPixels_ -= oldest->second.pixels;
        baked_.erase(oldest);
    }
    if (meshTarget_ && frame_ - meshTargetUsed_ > kIdleFrames) {
        SDL_DestroyTexture(meshTarget_);
        meshTarget_ = nullptr;
    }
    // What was wanted in this frame becomes "the frame before" for baked(). A second run within
    // the same frame would empty both sets, and nothing new would be baked in the next.
    wantedBefore_.swap(wantedNow_);
    wantedNow_.clear();
}

}  // namespace engine
