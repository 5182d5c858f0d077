#pragma once
// A polygon in its object's local x/y (corners in order, either way round; concave shapes
// work, a self-crossing outline counts by the even-odd rule), drawn into the world by the
// object's transform and seen along z. Fewer than three corners make a shape that contains
// nothing.
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    Vector2 offset;
    // The unit square around the origin by default.
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    void placeShape(Shape2D& out) const override;

    static void describe(TypeBuilder<PolygonCollider2D>& b) {
        b.name("PolygonCollider2D")
            .field("isTrigger", &Collider::isTrigger)
            .field("offset", &PolygonCollider2D::offset)
            .field("points", &PolygonCollider2D::points);
    }
};

}  // namespace engine
