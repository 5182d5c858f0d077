/*
 * Places clones of a template at random points on a circle when its object starts. For each clone,
 * onStart turns a random angle into a point and hands lookRotation the vector from there back to
 * the centre. That function builds three perpendicular axes and converts them to a quaternion.
 */
#include "runner/CreateLevel.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

engine::Quaternion CreateLevel::lookRotation(engine::Vector3 forward) {
    engine::Vector3 f = forward.normalized();
    if (f.sqrLength() == 0) return engine::Quaternion::identity();
    engine::Vector3 r = engine::cross(engine::Vector3::up(), f);
    // The length of r is the sine of the angle between f and world up, so near vertical it is too
    // short to give a usable axis.
    if (r.sqrLength() < 1e-10f) {
        // Straight up or down: a quarter turn about X.
        return engine::Quaternion::angleAxis(f.y > 0 ? -90.f : 90.f, engine::Vector3::right());
    }
    r = r.normalized();
    engine::Vector3 u = engine::cross(f, r);
    // Rotation matrix with columns r, u, f, to a quaternion.
    float trace = r.x + u.y + f.z;
    engine::Quaternion q;
    // The branches keep the divisor s away from zero. Forward (1, 0, 0) gives r (0, 0, -1), u (0,
    // 1, 0) and trace 1, so q is about (0, 0.71, 0, 0.71), a quarter turn about Y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
        q = {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
    }
    return q.normalized();
}

void CreateLevel::onStart() {
    if (!templateObject) {
        engine::Log::error("CreateLevel on \"" + gameObject()->path() + "\": no templateObject");
        return;
    }
    engine::Vector3 c = gameObject()->position();
    for (int i = 0; i < numObjects; ++i) {
        float angle = engine().random().value() * 360 * (engine::kPi / 180);
        // Angle 0 lands straight above the centre, as sine feeds x and cosine feeds y.
        engine::Vector3 p{c.x + std::sin(angle) * radius, c.y + std::cos(angle) * radius, c.z};
        engine().instantiate(*templateObject, p, lookRotation(c - p));
    }
}
