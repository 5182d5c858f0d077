#include "cooking/OvenButton.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

void OvenButton::onUpdate() {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return;
    engine::Vector3 screen = engine().input().mousePosition();
    engine::Vector3 d = camera->screenToWorldPoint({screen.x, screen.y, 0}) - gameObject()->position();
    float angle = std::atan2(d.y, d.x) * 57.29578f;
    engine::Quaternion target = engine::Quaternion::angleAxis(angle, {0, 0, 1});
    // The fraction is clamped as a spherical interpolation's is: a very long frame lands on
    // the target, never past it.
    float t = std::clamp(speed * engine().time().deltaTime(), 0.f, 1.f);
    gameObject()->setRotation(engine::slerp(gameObject()->rotation(), target, t));
}
