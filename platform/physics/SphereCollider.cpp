/*
 * Tests a sphere against rays and other spheres in world space. Both tests take the centre and
 * radius from worldCenter() and worldRadius(), which read the object's transform on each call, so
 * there is nothing to refresh after a move.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

Vector3 SphereCollider::worldCenter() const { return gameObject()->transformPoint(center); }

float SphereCollider::worldRadius() const {
    Vector3 s = gameObject()->lossyScale();
    return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

std::optional<RaycastHit> SphereCollider::castShape(const Ray& ray, float maxDistance) const {
    Vector3 c = worldCenter();
    float r = worldRadius();
    Vector3 m = ray.origin - c;
    float c2 = m.sqrLength() - r * r;
    if (c2 < 0) return std::nullopt;  // starts inside
    float b = dot(m, ray.direction);
    float disc = b * b - c2;
    // The origin is not inside here, so b > 0 means the sphere lies behind the ray.
    if (b > 0 || disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    Vector3 p = ray.point(t);
    // Radius 0 leaves no direction from the centre, so the normal faces back along the ray.
    return RaycastHit{const_cast<SphereCollider*>(this), p, t, r > 0 ? (p - c) / r : -ray.direction};
}

bool SphereCollider::overlapsSphere(Vector3 sphereCenter, float sphereRadius) const {
    float reach = worldRadius() + sphereRadius;
    return (sphereCenter - worldCenter()).sqrLength() <= reach * reach;
}

}  // namespace engine
