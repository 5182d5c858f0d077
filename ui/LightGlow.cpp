/*
 * Turns a light's intensity into a sprite's alpha every frame: at a fullIntensity of 3, an
 * intensity of 1.5 gives 0.5, and 3 or more gives 1.
 */
#include "ui/LightGlow.h"

#include <algorithm>

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

void LightGlow::describe(engine::TypeBuilder<LightGlow>& b) {
    b.name("LightGlow").field("light", &LightGlow::light).field("fullIntensity", &LightGlow::fullIntensity);
}

void LightGlow::onUpdate() {
    engine::Light* l = light ? light : gameObject()->getComponent<engine::Light>();
    auto* glow = gameObject()->getComponent<engine::SpriteRenderer>();
    // Also keeps the division below from a zero divisor; the glow then keeps its last alpha.
    if (!l || !glow || fullIntensity <= 0) return;
    glow->color.a = std::clamp(l->intensity / fullIntensity, 0.f, 1.f);
}
