/*
 * Turns a dial by the change in the pointer's angle since the press. onPointerDown stores the
 * offset between pointer and dial, and each drag subtracts it to get the dial's new angle, so a
 * drag relies on the press before it.
 */
#include "ui/RotateCircle.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kDegrees = 57.29578f;
}

void RotateCircle::describe(engine::TypeBuilder<RotateCircle>& b) {
    using Self = RotateCircle;
    b.name("RotateCircle")
        .field("TargetRotate", &Self::TargetRotate)
        .field("CompleteRotation", &Self::CompleteRotation)
        .field("reciverObject", &Self::reciverObject)
        .field("MethodName", &Self::MethodName);
}

float RotateCircle::pointerAngle() const {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return 0;
    // Measured in screen pixels, so the screen's aspect does not skew the angle.
    engine::Vector3 d = engine().input().mousePosition() - camera->worldToScreenPoint(gameObject()->position());
    return std::atan2(d.y, d.x) * kDegrees;
}

void RotateCircle::onPointerDown() {
    // The dial's own +X axis gives its present angle, so it turns on from where it stands. Pressed
    // at 90 degrees with the dial at 0, the offset is 90; dragging to 60 gives -30.
    engine::Vector3 r = gameObject()->transformDirection({1, 0, 0});
    baseAngle = pointerAngle() - std::atan2(r.y, r.x) * kDegrees;
}

void RotateCircle::onPointerDrag() {
    float angle = pointerAngle() - baseAngle;
    // Both ends are excluded; outside the range the dial keeps its last angle.
    if (!(TargetRotate < angle && angle < 0)) return;
    gameObject()->setRotation(engine::Quaternion::angleAxis(angle, {0, 0, 1}));
    if (!(angle < CompleteRotation)) return;
    engine::Log::info("Complete");
    // With TargetRotate -90 and CompleteRotation -80, reaching -81 snaps the dial to -90.
    gameObject()->setRotation(engine::Quaternion::euler(0, 0, TargetRotate));
    if (auto* box = getComponent<engine::BoxCollider2D>()) engine().destroy(box);
    else if (auto* box3 = getComponent<engine::BoxCollider>()) engine().destroy(box3);
    engine().destroy(this);
    if (reciverObject) engine().sendMessage(reciverObject, MethodName, {}, true);
}
