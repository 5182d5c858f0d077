#pragma once
// What the files of the physics service share: the records a step keeps (the placed colliders,
// the trigger pairs and contacts, the events to deliver, the moving bodies) and the small
// tests they all make. Included by the service's own files only. The helpers have internal
// linkage, as they had when one file held them, so each file's hot loops inline its own copy.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WorldShape.h"

namespace engine {

struct Physics::Proxy {
    WorldShape shape;
    Collider* collider;
    int layer;
    bool trigger;
    bool aligned = false;  // a box along the world's axes
    // Obstacles only: the collider's surface and object, read once per frame.
    float bounce = 0, friction = 0;
    const GameObject* object = nullptr;
};

struct Physics::Pair {
    uint64_t key;
    Collider* a;  // the one with the lower id
    Collider* b;
};

struct Physics::Contact {
    uint64_t key;
    Ref<Collider> a, b;
    bool fresh;
};

struct Physics::Event {
    bool enter;
    Ref<Collider> a, b;
};

namespace {

inline uint64_t pairKey(uint32_t a, uint32_t b) { return (uint64_t{std::min(a, b)} << 32) | std::max(a, b); }
inline bool keyHas(uint64_t key, uint32_t id) { return (key >> 32) == id || (key & 0xFFFFFFFFu) == id; }
// Layers beyond the 32 the matrix knows touch everything.
inline bool inMatrix(int layer) { return layer >= 0 && layer < 32; }

// Component::isActiveAndEnabled, inline for the loops that run over every body and collider.
inline bool live(const Component* c) {
    const GameObject* o = c->gameObject();
    return c->enabled() && o && o->activeInHierarchy() && !o->isTemplate();
}

// Asks for the cache lines of the BYTES at P ahead of their use: the passes over every body
// walk objects scattered over the heap, and would otherwise wait on each.
inline void prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
    __builtin_prefetch(c + bytes - 1);
}

// How far ahead the passes fetch: the list entry first, then the objects it points to.
constexpr size_t kFetchAhead = 8;

inline float coord(Vector3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

inline bool boundsOverlap(Vector3 lo, Vector3 hi, const WorldShape& b) {
    // One branch for the six tests: which of them fails is no pattern to predict.
    return (lo.x <= b.hi.x) & (b.lo.x <= hi.x) & (lo.y <= b.hi.y) & (b.lo.y <= hi.y) & (lo.z <= b.hi.z) &
           (b.lo.z <= hi.z);
}

}  // namespace

// A moving body during one frame: its velocities, how it takes impulses, and its collider at
// its scale.
struct Physics::Motion {
    Rigidbody* body;
    GameObject* object;
    const GameObject* parent;
    Vector3 p, v, w;
    Quaternion q;        // at the start of the sub-step
    Vector3 accel, angularAccel, torque;
    float linearDamp, angularDamp;
    float invMass;       // for contacts: a massless body still cannot pass through the floor
    Vector3 invInertia;  // about the body's own axes
    Vector3 axis[3];     // the body's axes in the world, once placed for the sub-step
    bool placed;
    bool twisted;        // a torque acts
    bool collides;
    size_t near;         // the first obstacle it may touch in this sub-step, or past the last
    // The collider's surface and the object's layer, read once with the rest of the body.
    float bounce, friction;
    int layer;

    bool sphere;      // else a box
    Vector3 offset;   // of the collider's centre, along the body's axes
    float half[3];    // box half extents
    float radius;     // sphere
    float reach;      // a ball around the body's origin of this radius holds the collider

    // The columns of Q's rotation matrix: where the local axes point in the world.
    static void axesOf(const Quaternion& q, Vector3 axis[3]) {
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        axis[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
        axis[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
        axis[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
    }
    void place() {
        if (placed) return;
        axesOf(q, axis);
        placed = true;
    }
    // The body's inverse inertia, turned into the world, applied to X.
    Vector3 turn(Vector3 x) {
        place();
        return axis[0] * (invInertia.x * dot(axis[0], x)) + axis[1] * (invInertia.y * dot(axis[1], x)) +
               axis[2] * (invInertia.z * dot(axis[2], x));
    }
    // The collider where the body is for this sub-step, for the tests shared with triggers.
    WorldShape shapeAt(Vector3 center) const {
        WorldShape s;
        s.sphere = sphere;
        s.center = center;
        s.radius = radius;
        if (!sphere) {
            for (int j = 0; j < 3; ++j) {
                s.axis[j] = axis[j];
                s.half[j] = half[j];
            }
        }
        s.finishBounds();
        return s;
    }
};

}  // namespace engine
