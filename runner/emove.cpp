/*
 * Follows a target by placing its object on an arc between the target's point and its own
 * position, measured around the world origin.
 */
#include "runner/emove.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

// Halfway from (1, 0, 0) to (0, 2, 0) the direction has turned 45 degrees and the length is 1.5.
engine::Vector3 emove::slerp(engine::Vector3 a, engine::Vector3 b, float t) {
    t = engine::clamp01(t);
    float la = a.length(), lb = b.length();
    // A point at the origin has no direction to turn, and dividing by its length would fail.
    if (la < 1e-6f || lb < 1e-6f) return engine::lerp(a, b, t);
    engine::Vector3 ua = a / la, ub = b / lb;
    engine::Vector3 axis = engine::cross(ua, ub);
    float theta = std::atan2(axis.length(), engine::dot(ua, ub));
    float length = engine::lerp(la, lb, t);
    if (theta < 1e-5f) return engine::lerp(ua, ub, t).normalized() * length;
    if (axis.sqrLength() < 1e-12f) {
        // Opposite directions: any axis square to A serves.
        axis = engine::cross(ua, engine::Vector3::right());
        // When A lies along X the first cross product vanishes.
        if (axis.sqrLength() < 1e-6f) axis = engine::cross(ua, engine::Vector3::up());
    }
    engine::Quaternion turn = engine::Quaternion::angleAxis(theta * t * engine::kRad2Deg, axis.normalized());
    return (turn * ua) * length;
}

void emove::onUpdate() {
    if (!Target) return;
    engine::Vector3 target = Target->position();
    engine::GameObject* self = gameObject();
    self->setPosition(slerp({target.x, target.y, -4.25f}, self->position(), FollowSpeed * engine().time().deltaTime()));
}
