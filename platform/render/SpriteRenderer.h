#pragma once
// Draws a sprite in the world (the model; what is drawn and in which order is worked out by
// the draw list; the front end submits it).
//
// Scene keys (defaults): sprite (none: a plain quad of the colour), color (white), size
// (1,1: world units), sortingLayer (0), sortingOrder (0), sliced (false), maskInteraction
// (0 none, 1 visible inside masks, 2 visible outside masks).
//
// Within a camera, sprites (and masked sprites, and particles drawn in sprite order) draw
// by sorting layer, then sorting order, then farthest first; pointer picking of 2D colliders
// follows the same order (the one drawn on top takes the press).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

class SpriteRenderer : public Component {
public:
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

    static void describe(TypeBuilder<SpriteRenderer>& b) {
        b.name("SpriteRenderer")
            .field("sprite", &SpriteRenderer::sprite).names("Sprite")
            .field("color", &SpriteRenderer::color)
            .field("size", &SpriteRenderer::size)
            .field("sortingLayer", &SpriteRenderer::sortingLayer)
            .field("sortingOrder", &SpriteRenderer::sortingOrder)
            .field("sliced", &SpriteRenderer::sliced)
            .field("maskInteraction", &SpriteRenderer::maskInteraction);
    }
};

}  // namespace engine
