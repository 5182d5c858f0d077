/*
 * Places the circle as a world centre and a single radius, so an uneven scale still gives a
 * circle.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Shape2D.h"

namespace engine {

void CircleCollider2D::placeShape(Shape2D& out) const {
    Vector3 c = gameObject()->transformPoint({offset.x, offset.y, 0});
    Vector3 s = gameObject()->lossyScale();
    out.circle = true;
    out.points.clear();
    out.center = {c.x, c.y};
    // Scale (2, -3) with radius 0.5 gives 1.5.
    out.radius = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
    out.finish();
}

}  // namespace engine
