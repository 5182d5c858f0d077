/*
 * Checks again every frame, so a fitter that sets a smaller size is overruled, while larger sizes
 * stay untouched.
 */
#include "ui/CameraKeepsHeight.h"

#include "platform/render/Camera.h"
#include "platform/render/SpriteKit.h"

void CameraKeepsHeight::onUpdate() {
    auto* camera = getComponent<engine::Camera>();
    if (!camera || camera->orthographicSize >= minOrthographicSize) return;
    if (auto* kit = getComponent<engine::KitCamera>()) kit->setOrthographicSize(minOrthographicSize);
    camera->orthographicSize = minOrthographicSize;
}
