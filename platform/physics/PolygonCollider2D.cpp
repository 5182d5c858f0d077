/*
 * Places the outline in the world, keeping each transformed corner's x and y.
 */
#include "platform/physics/PolygonCollider2D.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Shape2D.h"

namespace engine {

void PolygonCollider2D::placeShape(Shape2D& out) const {
    Matrix4 m = gameObject()->localToWorld();
    out.circle = false;
    out.points.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // The offset is added before the matrix, so it turns with the object.
        Vector3 w = m.multiplyPoint3x4({offset.x + points[i].x, offset.y + points[i].y, 0});
        out.points[i] = {w.x, w.y};
    }
    out.finish();
}

}  // namespace engine
