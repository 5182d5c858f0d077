#pragma once
// Keeps the Camera on its own object as wide as targetWidth pixels at pixelsToUnits a
// world unit, whatever the screen: the screen's height scaled to that width (rounded,
// halves to even) over pixelsToUnits, halved, every frame.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class Engine;
}

class ScaleWithCamera : public engine::Behaviour {
public:
    int targetWidth = 640;
    float pixelsToUnits = 100;

    void onUpdate() override;

    // The orthographic size described above for ENGINE's screen (shared with the sprite
    // kit's fitter).
    static float sizeForWidth(engine::Engine& engine, int targetWidth, float pixelsToUnits);

    static void describe(engine::TypeBuilder<ScaleWithCamera>& b) {
        b.name("ScaleWithCamera")
            .field("targetWidth", &ScaleWithCamera::targetWidth)
            .field("pixelsToUnits", &ScaleWithCamera::pixelsToUnits);
    }
};
