#pragma once
// A jelly wobble of the sprite on its object (and the sprites below it), visible while the
// component is enabled.
// The wobble squashes one axis while it stretches the other, with a little shear a quarter
// turn behind, through each SpriteRenderer's drawScale and drawShear; it runs on game time,
// so it stands still at time scale 0. Enabled, it grows in over kGrowSeconds of game time.
// Disabling it, deactivating the object or destroying the component puts the plain shape
// back at once: drawScale (1, 1), drawShear 0.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {

class GameObject;

class SpriteWobble : public Behaviour {
public:
    static constexpr float kGrowSeconds = 0.2f;

    float amplitude = 0.06f;  // largest stretch, as a fraction of the sprite's size
    float frequency = 3;      // wobbles per second

    SpriteWobble() = default;
    SpriteWobble(const SpriteWobble& o) : Behaviour(o), amplitude(o.amplitude), frequency(o.frequency) {}

    // 0 plain, 1 wobbling at full amplitude.
    float strength() const { return level_; }

    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<SpriteWobble>& b) {
        b.name("SpriteWobble").field("amplitude", &SpriteWobble::amplitude).field("frequency", &SpriteWobble::frequency);
    }

private:
    // Moves the phase and the strength by the frame's game time and shapes the sprites.
    void step();
    void shape(float scaleX, float scaleY, float shear);

    double phase_ = 0;  // seconds of wobble played
    float level_ = 0;
};

}  // namespace engine
