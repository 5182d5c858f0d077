#pragma once
// A dial turned by dragging it round: it follows the pointer's angle about its centre, only
// clockwise from where it was pressed and never past `TargetRotate`; once the angle passes
// `CompleteRotation` it logs "Complete", snaps to `TargetRotate`, loses its box collider
// and this behaviour (it can no longer be touched) and sends `MethodName` to
// `reciverObject`. Angles in degrees, about the world z axis.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class RotateCircle : public engine::Behaviour {
public:
    // Negative.
    float TargetRotate = 0;
    // Between TargetRotate and 0.
    float CompleteRotation = 0;
    engine::GameObject* reciverObject = nullptr;
    std::string MethodName;

    void onPointerDown() override;
    void onPointerDrag() override;

    static void describe(engine::TypeBuilder<RotateCircle>& b);

private:
    // The pointer's angle about the dial's centre on the screen, in degrees.
    float pointerAngle() const;

    float baseAngle = 0;
};
