#include "platform/render/SpriteMask.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {

bool above(int layer, int order, int refLayer, int refOrder) {
    return layer != refLayer ? layer > refLayer : order > refOrder;
}

// The XY part of a transform (world x, y from local x, y on the object's plane).
Affine2 planeOf(const Matrix4& m) { return {m.at(0, 0), m.at(0, 1), m.at(0, 3), m.at(1, 0), m.at(1, 1), m.at(1, 3)}; }

// Composed textures are kept while all of them hold at most this many texels (about 10 MB);
// beyond that, those of masked sprites not drawn for kIdleFrames go.
constexpr size_t kKeptTexels = 2'000'000;
constexpr uint64_t kIdleFrames = 120;

// The XY plane of O's transform below its root, and that root; a root whose transform
// mixes z into x or y (turned out of the plane) gives null, and the world plane is used.
Affine2 planeBelowRoot(const GameObject* o, const GameObject*& root) {
    Matrix4 m;
    for (; o->parent(); o = o->parent()) m = Matrix4::trs(o->localPosition(), o->localRotation(), o->localScale()) * m;
    const Matrix4 r = Matrix4::trs(o->localPosition(), o->localRotation(), o->localScale());
    root = r.at(0, 2) == 0 && r.at(1, 2) == 0 ? o : nullptr;
    return planeOf(m);
}

}  // namespace

Sprite* SpriteMask::resolvedSprite() const {
    if (sprite.empty()) return nullptr;
    if (resolvedName_ != sprite) {
        resolvedName_ = sprite;
        resolved_ = engine().assets().sprite(sprite);
    }
    return resolved_;
}

bool SpriteMask::appliesTo(int layer, int order) const {
    if (!isCustomRangeActive) return true;
    return above(layer, order, backSortingLayer, backSortingOrder) &&
           !above(layer, order, frontSortingLayer, frontSortingOrder);
}

Affine2 Affine2::then(const Affine2& n) const {
    return {n.a * a + n.b * d, n.a * b + n.b * e, n.a * c + n.b * f + n.c,
            n.d * a + n.e * d, n.d * b + n.e * e, n.d * c + n.e * f + n.f};
}

Affine2 Affine2::inverse() const {
    float det = a * e - b * d;
    if (std::fabs(det) < 1e-20f) return {0, 0, -1, 0, 0, -1};  // a degenerate map covers nothing
    float ia = e / det, ib = -b / det, id = -d / det, ie = a / det;
    return {ia, ib, -(ia * c + ib * f), id, ie, -(id * c + ie * f)};
}

bool MaskCompositor::MaskState::sameLookAs(const MaskState& o) const {
    return sprite == o.sprite && texture == o.texture && version == o.version && cutoff == o.cutoff && ranged == o.ranged && frontLayer == o.frontLayer && frontOrder == o.frontOrder &&
           backLayer == o.backLayer && backOrder == o.backOrder;
}

void MaskCompositor::begin(const std::vector<SpriteMask*>& masks, uint64_t frame) {
    frame_ = frame;
    states_.clear();
    for (SpriteMask* m : masks) {
        Sprite* s = m->resolvedSprite();
        Texture* t = s ? s->pixels() : nullptr;
        if (!t) continue;
        // Local quad of the mask: its world size about its pivot.
        const Vector2 size = s->worldSize();
        const Affine2 local{size.x, 0, -s->pivot.x * size.x, 0, size.y, -s->pivot.y * size.y};  // uv -> local
        MaskState st{};
        st.mask = m;
        st.sprite = s;
        st.texture = t;
        st.version = t->version();
        st.worldToUv = local.then(planeOf(m->gameObject()->localToWorld())).inverse();
        st.rootToUv = local.then(planeBelowRoot(m->gameObject(), st.root)).inverse();
        st.cutoff = m->alphaCutoff;
        st.ranged = m->isCustomRangeActive;
        st.frontLayer = m->frontSortingLayer;
        st.frontOrder = m->frontSortingOrder;
        st.backLayer = m->backSortingLayer;
        st.backOrder = m->backSortingOrder;
        states_.push_back(st);
    }
}

size_t MaskCompositor::FootprintTable::slotOf(const SpriteMask* mask) const {
    const size_t bits = slots_.size() - 1;
    size_t k = static_cast<size_t>((reinterpret_cast<uintptr_t>(mask) >> 4) * 0x9E3779B97F4A7C15ull) & bits;
    while (slots_[k] != 0 && items_[slots_[k] - 1].state.mask != mask) k = (k + 1) & bits;
    return k;
}

// SLOTS: a power of two.
void MaskCompositor::FootprintTable::reindex(size_t slots) {
    slots_.assign(slots, 0);
    for (size_t i = 0; i < items_.size(); ++i) slots_[slotOf(items_[i].state.mask)] = static_cast<uint32_t>(i + 1);
}

MaskCompositor::Footprint* MaskCompositor::FootprintTable::find(const SpriteMask* mask) {
    if (slots_.empty()) return nullptr;
    const uint32_t at = slots_[slotOf(mask)];
    return at ? &items_[at - 1] : nullptr;
}

size_t MaskCompositor::FootprintTable::add(const Footprint& fp) {
    items_.push_back(fp);
    // At most half full, so probes stay short.
    if (slots_.size() < 2 * items_.size()) {
        reindex(std::bit_ceil(std::max<size_t>(16, 4 * items_.size())));
    } else {
        slots_[slotOf(fp.state.mask)] = static_cast<uint32_t>(items_.size());
    }
    return items_.size() - 1;
}

template <class Gone>
bool MaskCompositor::FootprintTable::removeUnseen(uint64_t frame, Gone gone) {
    auto kept = std::remove_if(items_.begin(), items_.end(), [&](const Footprint& fp) {
        if (fp.seen == frame) return false;
        gone(fp);
        return true;
    });
    if (kept == items_.end()) return false;
    items_.erase(kept, items_.end());
    reindex(slots_.size());
    return true;
}

void MaskCompositor::FootprintTable::reserve(size_t n) {
    items_.reserve(n);
    const size_t slots = std::bit_ceil(std::max<size_t>(16, 4 * n));
    if (slots_.size() < slots) reindex(slots);
}

void MaskCompositor::reserve(size_t n) {
    room_ = std::max(room_, n);
    states_.reserve(room_);
    added_.reserve(room_);
    for (auto& [renderer, e] : entries_) e.masks.reserve(room_);
}

void MaskCompositor::prepare(SpriteRenderer& sr, Sprite& sprite) {
    Texture* source = sprite.pixels();
    const PixelRect area = sprite.area();
    if (!source || area.empty()) return;
    Entry& e = entries_[&sr];
    if (!e.composed || e.composed->width() != area.width || e.composed->height() != area.height) {
        e.composed = std::make_unique<Texture>(area.width, area.height);
        e.coverage.assign(static_cast<size_t>(area.width) * static_cast<size_t>(area.height), 0);
    }
    e.renderer = &sr;
    e.masks.reserve(room_);
    // Its sprite is set at the first draw, which composes it afresh.
    if (!e.sprite) e.waiting = true;
}

void MaskCompositor::FootprintTable::clear() {
    items_.clear();
    std::fill(slots_.begin(), slots_.end(), 0u);
}

PixelRect MaskCompositor::footprintOf(const Entry& e, const Affine2& texelToUv) {
    // The mask's area (0..1 in its texture point) in the sprite's texel space (texel
    // centres at whole i, j).
    // A degenerate map (a mask or sprite scaled to nothing) covers nothing.
    if (std::fabs(texelToUv.a * texelToUv.e - texelToUv.b * texelToUv.d) < 1e-20f) return {};
    const Affine2 toTexel = texelToUv.inverse();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int k = 0; k < 4; ++k) {
        Vector2 p = toTexel.apply(static_cast<float>(k & 1), static_cast<float>(k >> 1));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const int w = e.composed->width(), h = e.composed->height();
    if (!(x1 >= -1 && y1 >= -1 && x0 <= static_cast<float>(w) + 1 && y0 <= static_cast<float>(h) + 1)) return {};
    const int ix0 = clampedInt(std::floor(x0 - 0.5f), 0, w), iy0 = clampedInt(std::floor(y0 - 0.5f), 0, h);
    const int ix1 = clampedInt(std::ceil(x1 + 0.5f), 0, w), iy1 = clampedInt(std::ceil(y1 + 0.5f), 0, h);
    return PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0}.intersected({0, 0, w, h});
}

void MaskCompositor::accumulate(Entry& e, const Footprint& fp, const PixelRect& r) {
    if (r.empty()) return;
    const MaskState& m = fp.state;
    const int w = e.composed->width();
    const Texture& t = *m.texture;
    const int tw = t.width();
    const PixelRect area = m.sprite->area();
    // Texel index (i, j) to a texel point of the mask's texture.
    const Affine2 toUv = fp.texelToUv.then({static_cast<float>(area.width), 0, static_cast<float>(area.x) - 0.5f, 0,
                      static_cast<float>(area.height), static_cast<float>(area.y) - 0.5f});
    const float cutoff = std::clamp(m.cutoff, 0.f, 0.999f);
    const float ramp = 255.f / (1 - cutoff);
    const float x0 = static_cast<float>(area.x) - 0.5f, y0 = static_cast<float>(area.y) - 0.5f;
    const float xEnd = static_cast<float>(area.right()) - 0.5f, yEnd = static_cast<float>(area.top()) - 0.5f;
    const Pixel32* px = t.data();
    auto alpha = [&](int x, int y) {
        x = std::clamp(x, area.x, area.right() - 1);
        y = std::clamp(y, area.y, area.top() - 1);
        return static_cast<float>(px[static_cast<size_t>(x) + static_cast<size_t>(y) * tw].a);
    };
    for (int j = r.y; j < r.top(); ++j) {
        uint8_t* cov = e.coverage.data() + static_cast<size_t>(j) * w;
        Vector2 p = toUv.apply(static_cast<float>(r.x), static_cast<float>(j));
        for (int i = r.x; i < r.right(); ++i, p.x += toUv.a, p.y += toUv.d) {
            // Already wholly covered, or off the mask's area: nothing to add.
            if (cov[i] == 255 || p.x < x0 || p.y < y0 || p.x > xEnd || p.y > yEnd) continue;
            // Bilinear alpha between texel centres (p is above -1, so truncation floors).
            const int ix = static_cast<int>(p.x + 1.f) - 1, iy = static_cast<int>(p.y + 1.f) - 1;
            const float ax = p.x - static_cast<float>(ix), ay = p.y - static_cast<float>(iy);
            float a00, a10, a01, a11;
            if (ix >= area.x && iy >= area.y && ix + 1 < area.right() && iy + 1 < area.top()) {
                const Pixel32* q = px + static_cast<size_t>(ix) + static_cast<size_t>(iy) * tw;
                a00 = q[0].a, a10 = q[1].a, a01 = q[tw].a, a11 = q[tw + 1].a;
            } else {
                a00 = alpha(ix, iy), a10 = alpha(ix + 1, iy), a01 = alpha(ix, iy + 1), a11 = alpha(ix + 1, iy + 1);
            }
            const float a = ((a00 + (a10 - a00) * ax) * (1 - ay) + (a01 + (a11 - a01) * ax) * ay) * (1 / 255.f);
            const float c = (a - cutoff) * ramp;
            if (c <= 0) continue;
            const uint8_t c8 = c >= 254.5f ? uint8_t{255} : static_cast<uint8_t>(c + 0.5f);
            if (c8 > cov[i]) cov[i] = c8;
        }
    }
}

void MaskCompositor::compose(Entry& e, const PixelRect& rect, bool fromScratch) {
    if (rect.empty()) return;
    const int w = e.composed->width();
    if (fromScratch) {
        for (int j = rect.y; j < rect.top(); ++j)
            std::fill_n(e.coverage.data() + static_cast<size_t>(j) * w + rect.x, rect.width, uint8_t{0});
        for (const Footprint& fp : e.masks) accumulate(e, fp, fp.rect.intersected(rect));
    } else {
        // Only masks came: the largest coverage only grows, so they add to what is there.
        for (size_t k : added_) accumulate(e, e.masks[k], e.masks[k].rect);
    }
    // The sprite's pixels with their alpha times the coverage (inside) or its complement.
    const Texture& src = *e.source;
    const PixelRect area = e.sprite->area();
    const bool inside = e.interaction == static_cast<int>(SpriteMaskInteraction::VisibleInsideMask);
    Pixel32* out = e.composed->data();
    for (int j = rect.y; j < rect.top(); ++j) {
        const Pixel32* s = src.data() + static_cast<size_t>(area.y + j) * src.width() + area.x;
        const uint8_t* cov = e.coverage.data() + static_cast<size_t>(j) * w;
        Pixel32* o = out + static_cast<size_t>(j) * w;
        for (int i = rect.x; i < rect.right(); ++i) {
            const unsigned k = inside ? cov[i] : 255u - cov[i];
            Pixel32 p = s[i];
            p.a = static_cast<uint8_t>((p.a * k + 127) / 255);
            o[i] = p;
        }
    }
    texelsComposed_ += static_cast<uint64_t>(rect.width) * static_cast<uint64_t>(rect.height);
    e.composed->markDirty(rect);
    e.composed->Apply();
}

Texture* MaskCompositor::textureFor(SpriteRenderer& sr, Sprite& sprite, const Matrix4& localToWorld, float x0,
                                    float y0, float x1, float y1) {
    Texture* source = sprite.pixels();
    if (!source) return nullptr;
    const PixelRect area = sprite.area();
    if (area.empty()) return nullptr;
    Entry& e = entries_[&sr];
    e.lastUsed = frame_;
    e.waiting = false;
    if (e.updated == frame_ && e.composed) return e.result;

    // Texel (i, j) of the area, counted from its bottom-left, to world XY.
    const float sx = (x1 - x0) / static_cast<float>(area.width), sy = (y1 - y0) / static_cast<float>(area.height);
    const Affine2 texelToLocal{sx, 0, x0 + 0.5f * sx, 0, sy, y0 + 0.5f * sy};
    const Affine2 texelToWorld = texelToLocal.then(planeOf(localToWorld));
    const GameObject* root = nullptr;
    const Affine2 texelToRoot = texelToLocal.then(planeBelowRoot(sr.gameObject(), root));
    const int interaction = static_cast<int>(sr.maskInteraction);
    const bool fresh = !e.composed || e.renderer.get() != &sr || e.sprite != &sprite || e.source != source ||
                       e.sourceVersion != source->version() || e.layer != sr.sortingLayer || e.order != sr.sortingOrder || e.interaction != interaction ||
                       e.composed->width() != area.width || e.composed->height() != area.height;
    PixelRect dirty, redo;
    added_.clear();
    if (fresh) {
        e.renderer = &sr;
        e.sprite = &sprite;
        e.source = source;
        e.sourceVersion = source->version();
        e.layer = sr.sortingLayer;
        e.order = sr.sortingOrder;
        e.interaction = interaction;
        if (!e.composed || e.composed->width() != area.width || e.composed->height() != area.height) {
            e.composed = std::make_unique<Texture>(area.width, area.height);
            e.coverage.assign(static_cast<size_t>(area.width) * static_cast<size_t>(area.height), 0);
        }
        e.masks.clear();
        e.masks.reserve(room_);
        redo = {0, 0, area.width, area.height};
    }
    for (const MaskState& m : states_) {
        if (m.ranged) {
            const bool inRange = above(e.layer, e.order, m.backLayer, m.backOrder) &&
                                 !above(e.layer, e.order, m.frontLayer, m.frontOrder);
            if (!inRange) continue;
        }
        // Under one root, the two stand against each other below it; else in the world.
        const Affine2 texelToUv = root && m.root == root ? texelToRoot.then(m.rootToUv) : texelToWorld.then(m.worldToUv);
        if (Footprint* found = e.masks.find(m.mask)) {
            Footprint& kept = *found;
            kept.seen = frame_;
            if (kept.texelToUv == texelToUv && kept.state.sameLookAs(m)) continue;
            redo = redo.united(kept.rect);
            kept.state = m;
            kept.texelToUv = texelToUv;
            kept.rect = footprintOf(e, texelToUv);
            redo = redo.united(kept.rect);
            continue;
        }
        // Kept even when it touches nothing, so later frames only compare its state.
        const PixelRect fp = footprintOf(e, texelToUv);
        const size_t placed = e.masks.add(Footprint{fp, frame_, m, texelToUv});
        if (!fp.empty()) added_.push_back(placed);
        dirty = dirty.united(fp);
    }
    const bool removed = e.masks.removeUnseen(frame_, [&](const Footprint& gone) { redo = redo.united(gone.rect); });
    int touching = 0;
    for (const Footprint& fp : e.masks) touching += !fp.rect.empty();
    e.touching = touching;
    e.updated = frame_;
    // A mask that went or changed takes its texels back to the masks still there.
    // (Once any went, the added indices are stale: the masks that came are composed afresh.)
    compose(e, redo.empty() ? dirty : dirty.united(redo), !redo.empty() || removed);
    // Untouched: hidden wholly, or shown as it is.
    e.result = touching > 0 ? e.composed.get()
               : interaction == static_cast<int>(SpriteMaskInteraction::VisibleInsideMask) ? nullptr
                                                                                           : source;
    return e.result;
}

void MaskCompositor::end() {
    size_t kept = 0;
    for (const auto& [renderer, e] : entries_) kept += e.coverage.size();
    const bool over = kept > kKeptTexels;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& e = it->second;
        if (!e.renderer || (over && !e.waiting && frame_ - e.lastUsed > kIdleFrames))
            it = entries_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
