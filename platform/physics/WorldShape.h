#pragma once
// A 3D collider placed in the world for one physics step: an oriented box (centre, unit
// axes, half extents along them) or a sphere, with its axis-aligned bounds for the broad
// phase. Used by the physics service only.
#include "platform/core/Math.h"

namespace engine {

class BoxCollider;
class SphereCollider;

struct WorldShape {
    bool sphere = false;
    Vector3 center;
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float half[3] = {0, 0, 0};
    float radius = 0;
    Vector3 lo, hi;

    void finishBounds();
    static WorldShape box(const BoxCollider& c);
    static WorldShape sphereOf(const SphereCollider& c);
};

inline bool boundsOverlap(const WorldShape& a, const WorldShape& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

// Touching counts as overlapping, as for the sphere query.
bool shapesOverlap(const WorldShape& a, const WorldShape& b);

// The point of box B nearest to P.
Vector3 closestPointOnBox(const WorldShape& b, Vector3 p);

}  // namespace engine
