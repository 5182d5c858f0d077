#pragma once
// Draws a sprite in the world (the model; drawing is the front end's).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;        // sprite name in the assets
    Color color;               // tint, alpha included
    Vector2 size{1, 1};        // drawn size in world units
    int sortingOrder = 0;      // higher draws later
    bool sliced = false;       // nine-slice drawing (bars)

    static void describe(TypeBuilder<SpriteRenderer>& b) {
        b.name("SpriteRenderer")
            .field("sprite", &SpriteRenderer::sprite).names("Sprite")
            .field("color", &SpriteRenderer::color)
            .field("size", &SpriteRenderer::size)
            .field("sortingOrder", &SpriteRenderer::sortingOrder)
            .field("sliced", &SpriteRenderer::sliced);
    }
};

}  // namespace engine
