/*
 * Derives an orthographic size from a wanted width: 640 on a 1280 by 720 screen scales the height
 * to 360, and at 100 pixels a unit the size is 1.8. The static function holds the sum so others
 * can share it.
 */
#include "ui/ScaleWithCamera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

float ScaleWithCamera::sizeForWidth(engine::Engine& e, int targetWidth, float pixelsToUnits) {
    const float h = std::nearbyint(static_cast<float>(targetWidth) / static_cast<float>(e.screenWidth()) *
                                   static_cast<float>(e.screenHeight()));
    return h / pixelsToUnits * 0.5f;
}

void ScaleWithCamera::onUpdate() {
    if (auto* camera = getComponent<engine::Camera>())
        camera->orthographicSize = sizeForWidth(engine(), targetWidth, pixelsToUnits);
}
