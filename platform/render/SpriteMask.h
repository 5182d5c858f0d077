#pragma once
// A sprite mask: the alpha of its sprite marks an area of the world in which masked sprite
// renderers show (maskInteraction VisibleInsideMask) or are hidden (VisibleOutsideMask).
// A mask draws nothing itself. Peeling, eating and painting stamp clones of a mask
// template, so thousands of masks may stand at once.
//
// With the custom range on (isCustomRangeActive), a mask applies only to masked renderers
// whose sorting (layer, then order) lies above the back and at or below the front; else
// it applies to every masked renderer. Without a sprite it masks nothing.
//
// Coverage is soft: it rises from 0 where the mask's alpha (sampled between texels) is at
// the cutoff to 1 where it is full, and overlapping masks take the largest coverage. The
// mask's sprite spans its world size (pixels / pixelsPerUnit, about its pivot) through the
// object's transform, in the world's XY plane. A masked renderer is masked over its plain
// quad (before the wobble's deformation; nine-slicing is not followed).
//
// Masks are not drawn per frame: each masked sprite keeps a composed texture (its sprite's
// pixels with their alpha times the coverage) that the MaskCompositor redoes only where a
// mask came, went, moved or changed, and uploads only that rectangle. A mask and a masked
// sprite under the same root object are placed against each other below that root (when the
// root keeps the XY plane to itself), so a group that moves, turns or scales as one, a
// station sliding in with its masked art, needs no composing at all.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/render/Texture.h"

namespace engine {

class SpriteRenderer;
struct Sprite;

class SpriteMask : public Component {
public:
    std::string sprite;
    float alphaCutoff = 0.2f;
    bool isCustomRangeActive = false;
    int frontSortingLayer = 0;
    int frontSortingOrder = 0;
    int backSortingLayer = 0;
    int backSortingOrder = 0;

    // Whether this mask acts on a masked renderer sorted at (LAYER, ORDER).
    bool appliesTo(int layer, int order) const;
    // The sprite named by `sprite` in the assets (looked up again when the name changes).
    Sprite* resolvedSprite() const;

    static void describe(TypeBuilder<SpriteMask>& b) {
        b.name("SpriteMask")
            .field("sprite", &SpriteMask::sprite).names("Sprite")
            .field("alphaCutoff", &SpriteMask::alphaCutoff)
            .field("isCustomRangeActive", &SpriteMask::isCustomRangeActive)
            .field("frontSortingLayer", &SpriteMask::frontSortingLayer)
            .field("frontSortingOrder", &SpriteMask::frontSortingOrder)
            .field("backSortingLayer", &SpriteMask::backSortingLayer)
            .field("backSortingOrder", &SpriteMask::backSortingOrder);
    }

private:
    mutable std::string resolvedName_;
    mutable Sprite* resolved_ = nullptr;
};

// A 2D affine map: (x, y) -> (a x + b y + c, d x + e y + f).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    Vector2 apply(float x, float y) const { return {a * x + b * y + c, d * x + e * y + f}; }
    Affine2 then(const Affine2& next) const;  // next after this
    Affine2 inverse() const;
    bool operator==(const Affine2&) const = default;
};

// Keeps the composed textures of the masked sprites. The draw list calls begin() once a
// frame with the masks in force, then textureFor() for every masked sprite it draws.
class MaskCompositor {
public:
    struct MaskState {
        const SpriteMask* mask;
        Sprite* sprite;
        const Texture* texture;
        uint64_t version;
        Affine2 worldToUv;  // world XY to the mask sprite's texture point (0..1 on its area)
        const GameObject* root;  // null when its root does not keep to the XY plane
        Affine2 rootToUv;        // the same from the XY plane below that root
        float cutoff;
        bool ranged;
        int frontLayer, frontOrder, backLayer, backOrder;
        // The same but for where it stands.
        bool sameLookAs(const MaskState& o) const;
    };

    // Room for N masks in a frame, also in each masked sprite's footprints.
    void reserve(size_t n);
    // Makes SR's composed texture (for SPRITE) ahead of its first draw; kept until it has
    // been drawn, then like the others.
    void prepare(SpriteRenderer& sr, Sprite& sprite);
    // MASKS: the enabled masks of active objects, with their sprites' pixels at hand.
    void begin(const std::vector<SpriteMask*>& masks, uint64_t frame);
    // What to draw for the masked renderer SR showing SPRITE, whose texture area spans the
    // local rectangle (X0, Y0)-(X1, Y1) through LOCAL_TO_WORLD: its composed texture, or
    // the sprite's own texture when no mask touches a sprite seen outside masks, or null
    // when nothing of it shows.
    Texture* textureFor(SpriteRenderer& sr, Sprite& sprite, const Matrix4& localToWorld, float x0, float y0, float x1,
                        float y1);
    // Frees the textures of masked sprites that went, and, once all the textures kept pass a
    // budget, those of masked sprites not drawn for a while.
    void end();

    // Texels composed since the start (for tests and benchmarks).
    uint64_t texelsComposed() const { return texelsComposed_; }
    size_t entryCount() const { return entries_.size(); }

private:
    struct Footprint {
        PixelRect rect;
        uint64_t seen;
        MaskState state;
        Affine2 texelToUv;  // the sprite's texel (i, j) to the mask's texture point
    };
    // One masked sprite's footprints keyed by their mask (state.mask): a vector with an
    // open-addressed index beside it, so masks coming and going reuse the storage the
    // entry already holds instead of allocating a node each.
    class FootprintTable {
    public:
        // The footprint of MASK, or null.
        Footprint* find(const SpriteMask* mask);
        // Adds FP (its mask not yet in the table); its index stays until the next removal.
        size_t add(const Footprint& fp);
        // Removes the footprints not seen in FRAME, calling GONE(fp) for each; whether any went
        // (the indices from add() then no longer hold).
        template <class Gone>
        bool removeUnseen(uint64_t frame, Gone gone);
        void clear();
        void reserve(size_t n);
        Footprint& operator[](size_t k) { return items_[k]; }
        std::vector<Footprint>::iterator begin() { return items_.begin(); }
        std::vector<Footprint>::iterator end() { return items_.end(); }

    private:
        void reindex(size_t slots);
        size_t slotOf(const SpriteMask* mask) const;
        std::vector<Footprint> items_;
        std::vector<uint32_t> slots_;  // index + 1 into items_; 0 is free
    };
    struct Entry {
        Ref<SpriteRenderer> renderer;
        Sprite* sprite = nullptr;
        const Texture* source = nullptr;
        uint64_t sourceVersion = 0;
        int layer = 0, order = 0, interaction = 0;
        uint64_t updated = 0, lastUsed = 0;
        bool waiting = false;  // prepared, not drawn yet
        std::unique_ptr<Texture> composed;
        std::vector<uint8_t> coverage;
        FootprintTable masks;
        int touching = 0;  // masks whose footprint holds a texel
        Texture* result = nullptr;
    };

    static PixelRect footprintOf(const Entry& e, const Affine2& texelToUv);
    // Redoes RECT's coverage from every mask (FROM_SCRATCH) or adds the masks that came
    // (added_), then writes RECT of the composed texture.
    void compose(Entry& e, const PixelRect& rect, bool fromScratch);
    void accumulate(Entry& e, const Footprint& fp, const PixelRect& rect);

    std::vector<MaskState> states_;
    std::vector<size_t> added_;  // indices in the entry's masks of the masks that came
    std::unordered_map<const SpriteRenderer*, Entry> entries_;
    size_t room_ = 0;  // masks that each footprint table has room for
    uint64_t frame_ = 0;
    uint64_t texelsComposed_ = 0;
};

}  // namespace engine
