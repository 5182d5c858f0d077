#pragma once
// A jelly wobble of the sprite on its object (and the sprites below it), visible while the
// component is enabled; disabling it lets the sprite settle back to its plain shape.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {

class SpriteWobble : public Behaviour {
public:
    float amplitude = 0.06f;  // largest stretch, as a fraction of the sprite's size
    float frequency = 3;      // wobbles per second

    static void describe(TypeBuilder<SpriteWobble>& b) {
        b.name("SpriteWobble").field("amplitude", &SpriteWobble::amplitude).field("frequency", &SpriteWobble::frequency);
    }
};

}  // namespace engine
