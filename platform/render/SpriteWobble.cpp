/*
 * Each update turns elapsed game time into one scale and shear, which a walk down the object's
 * tree writes to the sprite renderers; disabling or destroying writes the plain shape through the
 * same walk.
 */
#include "platform/render/SpriteWobble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {

template <class F>
void forEachRenderer(GameObject* o, F& f) {
    for (const auto& c : o->components())
        if (auto* r = dynamic_cast<SpriteRenderer*>(c.get())) f(*r);
    for (GameObject* child : o->children()) forEachRenderer(child, f);
}

}  // namespace

void SpriteWobble::shape(float scaleX, float scaleY, float shear) {
    auto apply = [&](SpriteRenderer& r) {
        // Assigned rather than multiplied, so frames don't build up; if two wobbles reach one
        // renderer, the last to run wins.
        r.drawScale = {scaleX, scaleY};
        r.drawShear = shear;
    };
    forEachRenderer(gameObject(), apply);
}

void SpriteWobble::step() {
    const float dt = engine().time().deltaTime();
    phase_ += dt;
    // A frame of 0.05 s adds 0.25, so full strength takes 0.2 s.
    level_ = std::min(1.f, level_ + dt / kGrowSeconds);
    const double turn = 2 * std::numbers::pi * frequency * phase_;
    const float a = amplitude * level_;
    // At full level with amplitude 0.06, a sine of 1 gives scales 1.06 and 0.94 and no shear.
    const float s = static_cast<float>(std::sin(turn));
    // Squash and stretch keep the area about the same; the shear trails a quarter turn.
    shape(1 + a * s, 1 - a * s, 0.5f * a * static_cast<float>(std::cos(turn)));
}

void SpriteWobble::onUpdate() { step(); }

void SpriteWobble::onDisable() {
    // The phase is kept; zeroing the level alone makes the next enable grow from the plain shape.
    level_ = 0;
    shape(1, 1, 0);
}

void SpriteWobble::onDestroy() {
    level_ = 0;
    shape(1, 1, 0);
}

}  // namespace engine
