/*
 * Turns box and sphere colliders into world-space shapes and tests two of them for overlap. box()
 * and sphereOf() fill in a shape from the collider's transform and end with finishBounds(), which
 * needs the centre and extents in place. shapesOverlap() then compares distances for two spheres,
 * uses the box's nearest point for a mixed pair, and looks for a separating axis between two
 * boxes.
 */
#include "platform/physics/WorldShape.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

void WorldShape::finishBounds() {
    Vector3 e;
    if (sphere) {
        e = {radius, radius, radius};
    } else {
        for (int i = 0; i < 3; ++i) {
            // An axis adds its absolute share to each world direction: half extents of 1 and 1
            // turned 45 degrees about z reach 0.71 + 0.71 = 1.41 along x.
            e.x += std::fabs(axis[i].x) * half[i];
            e.y += std::fabs(axis[i].y) * half[i];
            e.z += std::fabs(axis[i].z) * half[i];
        }
    }
    lo = center - e;
    hi = center + e;
}

WorldShape WorldShape::box(const BoxCollider& c) {
    Matrix4 m = c.gameObject()->localToWorld();
    WorldShape s;
    s.center = m.multiplyPoint3x4(c.center);
    const float size[3] = {c.size.x, c.size.y, c.size.z};
    for (int i = 0; i < 3; ++i) {
        // Column i is where local axis i ends up in the world, and its length is the scale: size 2
        // at scale 3 gives a half extent of 3.
        Vector3 col{m.at(0, i), m.at(1, i), m.at(2, i)};
        float len = col.length();
        if (len > 1e-12f) {
            s.axis[i] = col / len;
            s.half[i] = std::fabs(size[i]) * len / 2;
        } else {
            s.half[i] = 0;
        }
    }
    // An axis scaled flat keeps a direction at right angles to the others.
    for (int i = 0; i < 3; ++i)
        if (s.half[i] == 0) s.axis[i] = cross(s.axis[(i + 1) % 3], s.axis[(i + 2) % 3]).normalized();
    s.finishBounds();
    return s;
}

WorldShape WorldShape::sphereOf(const SphereCollider& c) {
    WorldShape s;
    s.sphere = true;
    s.center = c.worldCenter();
    s.radius = c.worldRadius();
    s.finishBounds();
    return s;
}

Vector3 closestPointOnBox(const WorldShape& b, Vector3 p) {
    Vector3 d = p - b.center;
    Vector3 q = b.center;
    // Clamping along the box's own axes leaves a point inside unchanged, so a ball centred in the
    // box is at distance 0.
    for (int i = 0; i < 3; ++i) q += b.axis[i] * std::clamp(dot(d, b.axis[i]), -b.half[i], b.half[i]);
    return q;
}

static bool boxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the three face normals of each box and the nine edge cross products.
    float r[3][3], absR[3][3];
    Vector3 d = b.center - a.center;
    float t[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;  // near-parallel edges give a null cross product
        }
        t[i] = dot(d, a.axis[i]);
    }
    for (int i = 0; i < 3; ++i) {
        float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        // Apart when the centres are further from each other along this axis than both reaches
        // together: aligned boxes with halves of 1 and centres 3 apart give 3 > 2.
        if (std::fabs(t[i]) > a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        // T is in A's axes, so the sum projects it onto B's axis j.
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + b.half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            // The axis is A's i crossed with B's j, left at its own length: distance and reaches
            // shrink by the same factor, so the comparison holds without normalizing.
            float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

bool shapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.sphere && b.sphere) {
        float reach = a.radius + b.radius;
        return (a.center - b.center).sqrLength() <= reach * reach;
    }
    if (a.sphere || b.sphere) {
        const WorldShape& box = a.sphere ? b : a;
        const WorldShape& ball = a.sphere ? a : b;
        return (closestPointOnBox(box, ball.center) - ball.center).sqrLength() <= ball.radius * ball.radius;
    }
    return boxesOverlap(a, b);
}

}  // namespace engine
