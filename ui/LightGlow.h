#pragma once
// Shows a light on flat art: every frame the SpriteRenderer on this object takes an alpha
// of the Light's intensity over `fullIntensity`, so a flickering light flickers its glow.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class Light;
}

class LightGlow : public engine::Behaviour {
public:
    // None: the Light on this object.
    engine::Light* light = nullptr;
    float fullIntensity = 3;

    void onUpdate() override;

    static void describe(engine::TypeBuilder<LightGlow>& b);
};
