#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

bool BoxCollider2D::overlapsPoint2D(Vector2 point) const {
    // The local x and y axes seen in world x/y span a parallelogram; solve for the local
    // coordinates of POINT in it.
    Matrix4 m = gameObject()->localToWorld();
    float ax = m.at(0, 0), ay = m.at(1, 0);  // local x axis
    float bx = m.at(0, 1), by = m.at(1, 1);  // local y axis
    float det = ax * by - ay * bx;
    Vector3 a3{ax, ay, m.at(2, 0)}, b3{bx, by, m.at(2, 1)};
    if (std::fabs(det) <= 1e-6f * a3.length() * b3.length()) return false;  // seen edge-on, or scaled to nothing
    float dx = point.x - m.at(0, 3), dy = point.y - m.at(1, 3);
    float u = (dx * by - dy * bx) / det;
    float v = (ax * dy - ay * dx) / det;
    // A hair of slack so points exactly on an edge stay inside after the round trip.
    const float slack = 1e-5f;
    return std::fabs(u - offset.x) <= std::fabs(size.x) / 2 + slack &&
           std::fabs(v - offset.y) <= std::fabs(size.y) / 2 + slack;
}

}  // namespace engine
