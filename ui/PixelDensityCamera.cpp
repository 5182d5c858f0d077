/*
 * Sets the main camera's half height every frame: 800 pixels at 100 per unit give 4.
 */
#include "ui/PixelDensityCamera.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

void PixelDensityCamera::onUpdate() {
    if (engine::Camera* camera = engine::Camera::main(engine()))
        camera->orthographicSize = static_cast<float>(engine().screenHeight()) / pixelsToUnits * 0.5f;
}
