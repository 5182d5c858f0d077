#pragma once
// Draws a sprite in the world (the model; what is drawn and in which order is worked out by
// the draw list; the front end submits it).
// Within a camera, sprites (and masked sprites, and particles drawn in sprite order) draw
// by sorting layer, then sorting order, then farthest first; pointer picking of 2D colliders
// follows the same order (the one drawn on top takes the press).
//
// The quad spans `size` about the sprite's pivot (the centre for asset sprites). Game code
// may show a sprite made at run time (Sprite::Create over a texture it paints) with
// setSprite; `sprite` stays the asset name the scene data gives.
#include <memory>
#include <span>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

struct Sprite;

enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };
inline std::span<const char* const> enumNames(SpriteMaskInteraction) {
    static constexpr const char* names[] = {"None", "VisibleInsideMask", "VisibleOutsideMask"};
    return names;
}

class SpriteRenderer : public Component {
public:
    // None: a plain quad of the colour.
    std::string sprite;        // sprite name in the assets
    Color color;               // tint, alpha included
    Vector2 size{1, 1};        // drawn size in world units
    int sortingLayer = 0;      // higher layers draw later, whatever the order
    int sortingOrder = 0;      // within a layer, higher draws later
    bool sliced = false;       // nine-slice drawing (bars)
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    // A deformation of the drawn quad about the object's origin, set every frame by effects
    // (the wobble) and never by scene data: x and y scale, then x shifted by shear * y.
    Vector2 drawScale{1, 1};
    float drawShear = 0;

    // Shows SPRITE in place of the asset named by `sprite`, at its own world size (size is
    // set to it); null goes back to the asset.
    void setSprite(std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& runtimeSprite() const { return runtimeSprite_; }

    static void describe(TypeBuilder<SpriteRenderer>& b) {
        b.name("SpriteRenderer")
            .field("sprite", &SpriteRenderer::sprite).names("Sprite")
            .field("color", &SpriteRenderer::color)
            .field("size", &SpriteRenderer::size).range(-1000, 1000)
            .field("sortingLayer", &SpriteRenderer::sortingLayer)
            .field("sortingOrder", &SpriteRenderer::sortingOrder)
            .field("sliced", &SpriteRenderer::sliced)
            .field("maskInteraction", &SpriteRenderer::maskInteraction);
    }

private:
    std::shared_ptr<Sprite> runtimeSprite_;
};

}  // namespace engine
