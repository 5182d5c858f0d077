#include "platform/physics/CircleCollider2D.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

bool CircleCollider2D::overlapsPoint2D(Vector2 point) const {
    Vector3 c = gameObject()->transformPoint({offset.x, offset.y, 0});
    Vector3 s = gameObject()->lossyScale();
    float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y)) + 1e-5f;
    float dx = point.x - c.x, dy = point.y - c.y;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace engine
