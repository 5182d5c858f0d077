/*
 * Delegates the sizing formula to ScaleWithCamera and stores its result on the kit camera.
 */
#include "ui/ToolkitScaleWithCamera.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteKit.h"
#include "ui/ScaleWithCamera.h"

void ToolkitScaleWithCamera::onUpdate() {
    // Without a main kit camera the frame is skipped.
    if (engine::KitCamera* kit = engine::KitCamera::main(engine()))
        kit->setOrthographicSize(ScaleWithCamera::sizeForWidth(engine(), targetWidth, pixelsToUnits));
}
