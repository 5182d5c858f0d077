#pragma once
// A floor under the camera fitters: after ScaleWithCamera and ToolkitScaleWithCamera have
// fitted the kitchen's width, this raises the orthographic size of the Camera (and the
// KitCamera) on its object to at least `minOrthographicSize`, so on screens wider than the
// kitchen (tablets, landscape) its full height still shows. Put it after the fitters.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class CameraKeepsHeight : public engine::Behaviour {
public:
    // The kitchen's 12.8 units of height.
    float minOrthographicSize = 6.4f;

    void onUpdate() override;

    static void describe(engine::TypeBuilder<CameraKeepsHeight>& b) {
        b.name("CameraKeepsHeight").field("minOrthographicSize", &CameraKeepsHeight::minOrthographicSize);
    }
};
