/*
 * Turns the object about z by the atan2 of the pointer's offset from it in viewport space:
 * straight above gives 90 degrees. Without a main camera the rotation stays as it was.
 */
#include "ui/FollowEyes.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

void FollowEyes::onUpdate() {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return;
    engine::Vector3 a = camera->worldToViewportPoint(gameObject()->position());
    engine::Vector3 b = camera->screenToViewportPoint(engine().input().mousePosition());
    gameObject()->setRotation(engine::Quaternion::euler(0, 0, std::atan2(b.y - a.y, b.x - a.x) * 57.29578f));
}
