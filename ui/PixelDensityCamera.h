#pragma once
// Keeps the main camera's orthographic size at screen height / pixelsToUnits / 2, so one
// world unit shows pixelsToUnits pixels whatever the screen.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class PixelDensityCamera : public engine::Behaviour {
public:
    float pixelsToUnits = 100;

    void onUpdate() override;

    static void describe(engine::TypeBuilder<PixelDensityCamera>& b) {
        b.name("PixelDensityCamera").field("pixelsToUnits", &PixelDensityCamera::pixelsToUnits);
    }
};
