#pragma once
#include "platform/core/Math.h"

namespace engine {

// A half-line; the direction is kept normalized so distances along it are world units.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};

    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
