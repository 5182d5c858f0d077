/*
 * Turns the rectangle into four world corners through the object's full matrix, so rotation, scale
 * and a parent's skew all shape the outline.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Shape2D.h"

namespace engine {

void BoxCollider2D::placeShape(Shape2D& out) const {
    Matrix4 m = gameObject()->localToWorld();
    // A negative size yields the same corners in the same order.
    float hx = std::fabs(size.x) / 2, hy = std::fabs(size.y) / 2;
    const Vector2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    out.circle = false;
    out.points.resize(4);
    for (int i = 0; i < 4; ++i) {
        Vector3 w = m.multiplyPoint3x4({offset.x + corners[i].x, offset.y + corners[i].y, 0});
        out.points[static_cast<size_t>(i)] = {w.x, w.y};
    }
    out.finish();
}

}  // namespace engine
