#pragma once
// ScaleWithCamera's size, written every frame into the sprite kit camera's settings.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class ToolkitScaleWithCamera : public engine::Behaviour {
public:
    int targetWidth = 640;
    float pixelsToUnits = 100;

    void onUpdate() override;

    static void describe(engine::TypeBuilder<ToolkitScaleWithCamera>& b) {
        b.name("ToolkitScaleWithCamera")
            .field("targetWidth", &ToolkitScaleWithCamera::targetWidth)
            .field("pixelsToUnits", &ToolkitScaleWithCamera::pixelsToUnits);
    }
};
