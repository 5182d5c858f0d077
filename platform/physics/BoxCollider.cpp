#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"

namespace engine {

static Vector3 column(const Matrix4& m, int c) { return {m.at(0, c), m.at(1, c), m.at(2, c)}; }

std::optional<RaycastHit> BoxCollider::castShape(const Ray& ray, float maxDistance) const {
    Matrix4 toWorld = gameObject()->localToWorld();
    // A box flattened by a zero scale has no inside to hit.
    if (std::fabs(dot(column(toWorld, 0), cross(column(toWorld, 1), column(toWorld, 2)))) < 1e-12f)
        return std::nullopt;
    Matrix4 toLocal = toWorld.inverse();
    // The local direction is left unnormalized, so the ray parameter stays the world distance.
    Vector3 o = toLocal.multiplyPoint3x4(ray.origin);
    Vector3 d = toLocal.multiplyVector(ray.direction);
    const float lo[3] = {center.x - std::fabs(size.x) / 2, center.y - std::fabs(size.y) / 2,
                         center.z - std::fabs(size.z) / 2};
    const float hi[3] = {center.x + std::fabs(size.x) / 2, center.y + std::fabs(size.y) / 2,
                         center.z + std::fabs(size.z) / 2};
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    float tNear = -kInfinity, tFar = kInfinity;
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < lo[i] || os[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - os[i]) / ds[i], t2 = (hi[i] - os[i]) / ds[i];
        float s = -1;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            side = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return std::nullopt;
    // Normals go through the inverse transpose: row AXIS of the world-to-local matrix.
    Vector3 n = Vector3{toLocal.at(axis, 0), toLocal.at(axis, 1), toLocal.at(axis, 2)} * side;
    return RaycastHit{const_cast<BoxCollider*>(this), ray.point(tNear), tNear, n.normalized()};
}

bool BoxCollider::overlapsSphere(Vector3 sphereCenter, float radius) const {
    // The world box as a centre, three axes and half extents along them; exact unless a
    // parent's non-uniform scale skews it.
    Matrix4 toWorld = gameObject()->localToWorld();
    Vector3 axes[3] = {column(toWorld, 0), column(toWorld, 1), column(toWorld, 2)};
    const float half[3] = {std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2};
    Vector3 units[3];
    float extents[3];
    for (int i = 0; i < 3; ++i) {
        float len = axes[i].length();
        if (len > 1e-12f) {
            units[i] = axes[i] / len;
            extents[i] = half[i] * len;
        } else {
            // Scaled flat along this axis: it still has a direction, with no depth.
            units[i] = cross(axes[(i + 1) % 3], axes[(i + 2) % 3]).normalized();
            extents[i] = 0;
            if (units[i].sqrLength() < 0.5f) return false;
        }
    }
    Vector3 d = sphereCenter - toWorld.multiplyPoint3x4(center);
    float outside2 = 0;
    for (int i = 0; i < 3; ++i) {
        float excess = std::fabs(dot(d, units[i])) - extents[i];
        if (excess > 0) outside2 += excess * excess;
    }
    return outside2 <= radius * radius;
}

}  // namespace engine
