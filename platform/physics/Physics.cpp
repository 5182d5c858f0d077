#include "platform/physics/Physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Lanes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Shape2D.h"
#include "platform/physics/SphereCollider.h"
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

uint64_t pairKey(uint32_t a, uint32_t b) { return (uint64_t{std::min(a, b)} << 32) | std::max(a, b); }
bool keyHas(uint64_t key, uint32_t id) { return (key >> 32) == id || (key & 0xFFFFFFFFu) == id; }
// Layers beyond the 32 the matrix knows touch everything.
bool inMatrix(int layer) { return layer >= 0 && layer < 32; }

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
// A 3D collider's bytes, whichever its shape (fetching past a smaller one costs nothing).
constexpr size_t kColliderBytes = std::max(sizeof(BoxCollider), sizeof(SphereCollider));

inline float coord(Vector3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The columns of Q's rotation matrix: where the local axes point in the world.
inline void axesOf(const Quaternion& q, Vector3 axis[3]) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    axis[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    axis[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    axis[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
}

// Corner C of a box takes half extent J with the sign of bit J of C: the corners with bit J
// set, as a set of eight bits.
constexpr unsigned kCornerBits[3] = {0xAA, 0xCC, 0xF0};

// The number of bits set in each byte, from a table: a target without a popcount instruction
// would make std::popcount a library call, which spills every float the contact holds.
struct BitCounts {
    uint8_t of[256];
    constexpr BitCounts() : of() {
        for (int i = 0; i < 256; ++i) of[i] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(i)));
    }
};
constexpr BitCounts kBitCounts;
inline int cornerCount(unsigned corners) { return kBitCounts.of[corners & 0xFF]; }

// BASE plus each corner's signed sum of the three values K; for a float and for lanes alike.
template <class F>
inline void cornerSums(const F k[3], F base, F out[8]) {
    F lo = base - k[1], hi = base + k[1];
    F pairs[4] = {lo - k[2], hi - k[2], lo + k[2], hi + k[2]};
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = pairs[i] - k[0];
        out[2 * i + 1] = pairs[i] + k[0];
    }
}

inline bool boundsOverlap(Vector3 lo, Vector3 hi, const WorldShape& b) {
    // One branch for the six tests: which of them fails is no pattern to predict.
    return (lo.x <= b.hi.x) & (b.lo.x <= hi.x) & (lo.y <= b.hi.y) & (b.lo.y <= hi.y) & (lo.z <= b.hi.z) &
           (b.lo.z <= hi.z);
}

// Below this approach speed a contact does not bounce, so resting bodies settle.
constexpr float kBounceSpeed = 0.5f;
constexpr float kSlop = 0.002f;
constexpr float kPushOut = 0.8f;
constexpr float kRestSpeed = 0.05f;
constexpr float kRestDelay = 0.2f;
constexpr float kSleepDelay = 0.5f;

inline float root(float x) { return std::sqrt(x); }
inline lanes::Lane root(lanes::Lane x) { return lanes::sqrt(x); }

// One sub-step of H for a pose: P moves by V; Q turns by W (radians per second about the
// world's axes) and is renormalised. For a float and for lanes alike, so both round the same.
template <class F>
inline void advancePose(F (&p)[3], const F (&v)[3], const F (&w)[3], F (&q)[4], float h) {
    for (int i = 0; i < 3; ++i) p[i] = p[i] + v[i] * h;
    // The product (w, 0) * q with the terms of the zero part left out.
    F d[4] = {(w[0] * q[3] + w[1] * q[2]) - w[2] * q[1], (w[1] * q[3] - w[0] * q[2]) + w[2] * q[0],
              (w[0] * q[1] - w[1] * q[0]) + w[2] * q[3], (-(w[0] * q[0]) - w[1] * q[1]) - w[2] * q[2]};
    float half = h / 2;
    for (int i = 0; i < 4; ++i) q[i] = q[i] + d[i] * half;
    F inv = 1.f / root(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i) q[i] = q[i] * inv;
}

// The picks the contact rules make, for one body (a flag) and for lanes (a mask) alike.
inline float pick(bool m, float yes, float no) { return m ? yes : no; }
inline Vector3 pick(bool m, Vector3 yes, Vector3 no) { return m ? yes : no; }
inline lanes::Lane pick(lanes::Mask m, lanes::Lane yes, lanes::Lane no) { return lanes::choose(m, yes, no); }
inline lanes::V3 pick(lanes::Mask m, const lanes::V3& yes, const lanes::V3& no) { return lanes::choose(m, yes, no); }
inline float least(float a, float b) { return std::min(a, b); }
inline float most(float a, float b) { return std::max(a, b); }
inline lanes::Lane least(lanes::Lane a, lanes::Lane b) { return lanes::min(a, b); }
inline lanes::Lane most(lanes::Lane a, lanes::Lane b) { return lanes::max(a, b); }
inline bool anyOf(bool m) { return m; }
inline bool anyOf(lanes::Mask m) { return lanes::any(m); }

// A body's contact with one obstacle as the detection found it; F is a float for one body or
// lanes for four, V and M the matching vector and flag.
template <class F, class V, class M>
struct ContactOf {
    M touched;    // anything to do at all
    V n;          // out of the obstacle
    V r;          // where it acts, from the body's origin
    F depth;
    M flat;       // three or more corners touch: a face lies on the obstacle
    F bounce, friction;  // of the obstacle's surface
};

// The body's side of a contact: its axes, inverse inertia about them and inverse mass.
template <class F, class V>
struct BodyOf {
    const V* ax;
    V inertia;
    F invMass;
    F bounce, friction;
};

// The impulse along the unit DIR at R that changes the speed of that point along DIR by one,
// and the spin one unit of it adds.
template <class F, class V>
inline F impulsePerSpeed(const BodyOf<F, V>& b, const V& r, const V& dir, V& spinPerImpulse) {
    V rd = cross(r, dir);
    spinPerImpulse = b.ax[0] * (b.inertia.x * dot(b.ax[0], rd)) + b.ax[1] * (b.inertia.y * dot(b.ax[1], rd)) +
                     b.ax[2] * (b.inertia.z * dot(b.ax[2], rd));
    return 1.f / (b.invMass + dot(rd, spinPerImpulse));
}

// What one contact does to the body: an approach faster than kBounceSpeed bounces by the
// surfaces' mean bounciness, a slower one stops; friction (their mean) takes the slide, at
// most mu times the push; a face lying on the obstacle has its tipping spin damped, since the
// single middle contact would let it rock. Returns the push out of the obstacle, for where it
// touched. The one rule for a body alone and for four in lanes.
template <class F, class V, class M>
inline V respond(const BodyOf<F, V>& b, const ContactOf<F, V, M>& c, V& v, V& av) {
    const F zero{};
    F e = (b.bounce + c.bounce) / 2.f;
    e = pick(e < zero, zero, pick(zero + 1.f < e, zero + 1.f, e));
    F mu = most(zero, (b.friction + c.friction) / 2.f);
    F vn = dot(v + cross(av, c.r), c.n);
    M hit = c.touched & (vn < zero);
    if (anyOf(hit)) {
        F target = pick(vn < zero - kBounceSpeed, -e * vn, zero);
        V spin;
        F jn = (target - vn) * impulsePerSpeed(b, c.r, c.n, spin);
        V v1 = v + c.n * (jn * b.invMass);
        V av1 = av + spin * jn;
        V vp = v1 + cross(av1, c.r);
        V vt = vp - c.n * dot(vp, c.n);
        F slide = root(dot(vt, vt));
        M slides = slide > zero + 1e-6f;
        V tangent = vt * (1.f / slide);
        F jt = least(slide * impulsePerSpeed(b, c.r, tangent, spin), mu * jn);
        v1 = pick(slides, v1 - tangent * (jt * b.invMass), v1);
        av1 = pick(slides, av1 - spin * jt, av1);
        V about = c.n * dot(av1, c.n);
        av1 = pick(c.flat, about + (av1 - about) * (zero + 0.5f), av1);
        v = pick(hit, v1, v);
        av = pick(hit, av1, av);
    }
    return c.n * (most(zero, c.depth - kSlop) * kPushOut);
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

// The world pose of the parent shared by a run of bodies (pieces under one pool), worked out
// once rather than for every read and write of a child's world pose.
struct Physics::ParentFrame {
    const GameObject* parent = nullptr;
    Matrix4 toWorld, toLocal;
    Quaternion rotation, inverseRotation;

    void use(const GameObject* p) {
        if (p == parent) return;
        parent = p;
        toWorld = p->localToWorld();
        toLocal = toWorld.inverse();
        rotation = p->rotation();
        inverseRotation = rotation.inverse();
    }
    // The same values GameObject::position() and rotation() give.
    Vector3 position(const GameObject& o) const { return toWorld.multiplyPoint3x4(o.localPosition()); }
    Quaternion worldRotation(const GameObject& o) const { return (rotation * o.localRotation()).normalized(); }
};

std::optional<WorldShape> Physics::shapeOf(const Collider* c) {
    switch (c->shape_) {
        case Collider::Shape::Box: return WorldShape::box(static_cast<const BoxCollider&>(*c));
        case Collider::Shape::Sphere: return WorldShape::sphereOf(static_cast<const SphereCollider&>(*c));
        default: return std::nullopt;
    }
}

Physics::Physics(Engine& engine) : engine_(engine) {}

Physics::~Physics() {
    for (Collider* c : colliders_) {
        c->registeredWith_ = nullptr;
        c->slot2D_ = -1;
    }
    for (Rigidbody* b : bodies_) b->registeredWith_ = nullptr;
}

void Physics::add(Collider* c) {
    if (c->registeredWith_ == this) {
        std::erase(colliders_, c);
        if (c->is2D()) world2D_.remove(static_cast<Collider2D*>(c));
    }
    c->registeredWith_ = this;
    if (c->physicsId_ == 0) c->physicsId_ = nextId_++;
    c->enableOrder_ = ++enableCount_;
    if (c->is2D()) {
        c->shape_ = Collider::Shape::Flat;
        world2D_.add(static_cast<Collider2D*>(c));
    } else if (dynamic_cast<BoxCollider*>(c))
        c->shape_ = Collider::Shape::Box;
    else if (dynamic_cast<SphereCollider*>(c))
        c->shape_ = Collider::Shape::Sphere;
    colliders_.push_back(c);
    // A query or a step lists at most every collider: those lists grow with the colliders,
    // not in the frame that first reaches further.
    if (crossings_.capacity() < colliders_.capacity()) {
        const size_t n = colliders_.capacity();
        crossingsFound_.reserve(n);
        crossings_.reserve(n);
        order_.reserve(n);
        activeTriggers_.reserve(n);
        activeOthers_.reserve(n);
    }
    ++generation_;
}

void Physics::remove(Collider* c, bool endContacts) {
    std::erase(colliders_, c);
    if (c->is2D()) world2D_.remove(static_cast<Collider2D*>(c));
    c->registeredWith_ = nullptr;
    ++generation_;
    bool ended = false;
    for (size_t i = 0; i < contacts_.size();) {
        if (!keyHas(contacts_[i].key, c->physicsId_)) {
            ++i;
            continue;
        }
        if (endContacts) {
            events_.push_back({false, contacts_[i].a, contacts_[i].b});
            ended = true;
        }
        contacts_.erase(contacts_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (ended && !delivering_) deliverEvents();
}

void Physics::add(Rigidbody* b) {
    if (b->registeredWith_ == this) std::erase(bodies_, b);
    b->registeredWith_ = this;
    bodies_.push_back(b);
    ++generation_;
}

void Physics::remove(Rigidbody* b) {
    std::erase(bodies_, b);
    b->registeredWith_ = nullptr;
    ++generation_;
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!inMatrix(a) || !inMatrix(b)) return;
    if (ignore) {
        layerIgnore_[a] |= 1u << b;
        layerIgnore_[b] |= 1u << a;
    } else {
        layerIgnore_[a] &= ~(1u << b);
        layerIgnore_[b] &= ~(1u << a);
    }
}

bool Physics::getIgnoreLayerCollision(int a, int b) const { return !layersTouch(a, b); }

bool Physics::layersTouch(int a, int b) const {
    if (!inMatrix(a) || !inMatrix(b)) return true;
    return (layerIgnore_[a] & (1u << b)) == 0;
}

void Physics::step(float deltaTime) {
    gatherColliders(!bodies_.empty() && deltaTime > 0);
    moveBodies(deltaTime);
    findTriggerContacts();
    deliverEvents();
}

void Physics::sortColliders() {
    for (Collider* c : colliders_) c->carried_ = false;
    for (Rigidbody* b : bodies_) {
        if (b->colliderGeneration_ != generation_) prepareBody(*b);
        b->kinematicWhenSorted_ = b->isKinematic;
        if (b->collider_ && !b->isKinematic && live(b)) b->collider_->carried_ = true;
    }
    loose_.clear();
    for (Collider* c : colliders_)
        if (!c->carried_) loose_.push_back(c);
    looseGeneration_ = generation_;
}

void Physics::gatherColliders(bool placeObstacles) {
    // No hook runs while bodies move, so what is sorted here holds until the contacts are found.
    obstacles_.clear();
    triggerCandidates_.clear();
    solidCandidates_.clear();
    // When bodies move, their pass gathers the colliders they carry.
    if (placeObstacles) {
        bool turned = false;  // a body became kinematic or moving: an obstacle came or went
        for (size_t i = 0; i < bodies_.size() && !turned; ++i)
            turned = bodies_[i]->isKinematic != bodies_[i]->kinematicWhenSorted_;
        // Like a collider that comes or goes, it wakes the sleeping bodies.
        if (turned) ++generation_;
        if (looseGeneration_ != generation_) sortColliders();
    }
    const std::vector<Collider*>& list = placeObstacles ? loose_ : colliders_;
    uint32_t reach = 0;
    const size_t count = list.size();
    for (size_t index = 0; index < count; ++index) {
        Collider* c = list[index];
        if (index + 2 * kFetchAhead < count) prefetch(list[index + 2 * kFetchAhead], sizeof(Collider));
        if (index + kFetchAhead < count) {
            const Collider* ahead = list[index + kFetchAhead];
            __builtin_prefetch(&ahead->gameObject()->layer_);
            // A body noted under an older generation may be gone: only a current one is fetched.
            if (ahead->body_ && ahead->bodyGeneration_ == generation_) prefetch(ahead->body_, sizeof(Rigidbody));
        }
        // A collider on a layer outside the matrix matches no mask and takes no part.
        if (c->shape_ == Collider::Shape::Flat || !live(c)) continue;
        int layer = c->gameObject()->layer();
        if (!inMatrix(layer)) continue;
        if (c->isTrigger) {
            triggerCandidates_.push_back({c, layer});
            reach |= ~layerIgnore_[layer];
            continue;
        }
        solidCandidates_.push_back({c, layer});
        if (!placeObstacles) continue;
        // Obstacles: solid colliders not carried by a moving body, placed once per frame.
        if (c->bodyGeneration_ != generation_) {
            c->bodyGeneration_ = generation_;
            c->body_ = c->gameObject()->getComponent<Rigidbody>();
        }
        if (c->body_ && live(c->body_) && !c->body_->isKinematic) continue;
        if (auto shape = shapeOf(c)) {
            bool aligned = !shape->sphere && shape->axis[0] == Vector3{1, 0, 0} && shape->axis[1] == Vector3{0, 1, 0} &&
                           shape->axis[2] == Vector3{0, 0, 1};
            obstacles_.push_back({*shape, c, layer, false, aligned, c->bounciness, c->friction, c->gameObject()});
        }
    }
    triggerReach_ = reach;

    if (!obstacles_.empty()) {
        // Sort along the axis where the obstacles spread most (the length of the track).
        Vector3 lo = obstacles_[0].shape.center, hi = lo;
        for (const Proxy& o : obstacles_) {
            lo = {std::min(lo.x, o.shape.center.x), std::min(lo.y, o.shape.center.y), std::min(lo.z, o.shape.center.z)};
            hi = {std::max(hi.x, o.shape.center.x), std::max(hi.y, o.shape.center.y), std::max(hi.z, o.shape.center.z)};
        }
        Vector3 spread = hi - lo;
        obstacleAxis_ = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
        std::sort(obstacles_.begin(), obstacles_.end(), [axis = obstacleAxis_](const Proxy& a, const Proxy& b) {
            return coord(a.shape.lo, axis) < coord(b.shape.lo, axis);
        });
        // Running maximum of the far ends, so a search finds the first obstacle that can reach.
        obstacleReach_.resize(obstacles_.size());
        float far = -kInfinity;
        obstaclesLo_ = obstacles_[0].shape.lo;
        obstaclesHi_ = obstacles_[0].shape.hi;
        for (size_t i = 0; i < obstacles_.size(); ++i) {
            const WorldShape& o = obstacles_[i].shape;
            far = std::max(far, coord(o.hi, obstacleAxis_));
            obstacleReach_[i] = far;
            obstaclesLo_ = {std::min(obstaclesLo_.x, o.lo.x), std::min(obstaclesLo_.y, o.lo.y), std::min(obstaclesLo_.z, o.lo.z)};
            obstaclesHi_ = {std::max(obstaclesHi_.x, o.hi.x), std::max(obstaclesHi_.y, o.hi.y), std::max(obstaclesHi_.z, o.hi.z)};
        }
    }
}

void Physics::prepareBody(Rigidbody& b) {
    b.colliderGeneration_ = generation_;
    b.collider_ = nullptr;
    for (const auto& comp : b.gameObject()->components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && !c->is2D() && !c->isTrigger && c->registeredWith_ == this) {
            b.collider_ = c;
            break;
        }
    }
    // Inertia of the collider's solid shape, per unit mass; a body without one turns like a
    // unit cube.
    Vector3 sc = b.gameObject()->lossyScale();
    Vector3 inertia{1.f / 6, 1.f / 6, 1.f / 6};
    if (b.collider_ && b.collider_->shape_ == Collider::Shape::Box) {
        Vector3 d = scale(static_cast<BoxCollider*>(b.collider_)->size, sc);
        inertia = Vector3{d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y} / 12;
    } else if (b.collider_ && b.collider_->shape_ == Collider::Shape::Sphere) {
        float r = std::fabs(static_cast<SphereCollider*>(b.collider_)->radius) *
                  std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
        inertia = Vector3::one() * (0.4f * r * r);
    }
    auto inv = [](float i) { return i > 1e-12f ? 1 / i : 0.f; };
    b.inverseInertia_ = {inv(inertia.x), inv(inertia.y), inv(inertia.z)};
}

bool Physics::clearOfObstacles(Vector3 p, float reach) const {
    // One branch for the six tests, as in boundsOverlap.
    return (p.x - reach > obstaclesHi_.x) | (p.y - reach > obstaclesHi_.y) | (p.z - reach > obstaclesHi_.z) |
           (p.x + reach < obstaclesLo_.x) | (p.y + reach < obstaclesLo_.y) | (p.z + reach < obstaclesLo_.z);
}

size_t Physics::firstObstacleNear(Vector3 p, float reach) const {
    Vector3 ball{reach, reach, reach};
    Vector3 lo = p - ball, hi = p + ball;
    float rangeLo = coord(lo, obstacleAxis_), rangeHi = coord(hi, obstacleAxis_);
    size_t i = static_cast<size_t>(
        std::lower_bound(obstacleReach_.begin(), obstacleReach_.end(), rangeLo) - obstacleReach_.begin());
    for (; i < obstacles_.size(); ++i) {
        const WorldShape& o = obstacles_[i].shape;
        if (coord(o.lo, obstacleAxis_) > rangeHi) break;
        if (boundsOverlap(lo, hi, o)) return i;
    }
    return obstacles_.size();
}

void Physics::moveBodies(float dt) {
    if (bodies_.empty() || !(dt > 0)) return;
    dt = std::min(dt, kMaxFrame);
    int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubStep - 1e-3f)));
    float h = dt / static_cast<float>(steps);
    ParentFrame frame;
    // Bodies mostly share their settings: the divisions they need are kept for the next.
    float lastMass = 1, lastInvMass = 1;
    float lastDrag = 0, lastDamp = 1, lastAngularDrag = 0, lastAngularDamp = 1;
    auto damping = [h](float drag, float& last, float& damp) {
        if (drag != last) {
            last = drag;
            damp = 1 / (1 + std::max(0.f, drag) * h);
        }
        return damp;
    };

    // Bodies are moved in batches, one stage at a time for all of them: each stage is a short
    // loop whose turns do not wait on each other. A body carrying others ends its batch, so
    // they see it where it has moved, as if bodies were moved one after the other.
    batch_ = 0;
    for (size_t next = 0; next < bodies_.size();) {
        if (next + 2 * kFetchAhead < bodies_.size()) prefetch(bodies_[next + 2 * kFetchAhead], sizeof(Rigidbody));
        if (next + kFetchAhead < bodies_.size()) {
            const Rigidbody* ahead = bodies_[next + kFetchAhead];
            prefetch(ahead->gameObject(), sizeof(GameObject));
            if (ahead->collider_ && ahead->colliderGeneration_ == generation_)
                prefetch(ahead->collider_, kColliderBytes);
        }
        Rigidbody& b = *bodies_[next++];
        if (!live(&b)) continue;
        if (b.isKinematic) {
            b.acceleration_ = b.velocityKick_ = Vector3{};
            b.torque_ = b.angularAcceleration_ = b.torqueImpulse_ = b.angularKick_ = Vector3{};
            continue;
        }
        GameObject* o = b.gameObject();
        // What the gathering leaves to this pass: the body's own collider, for the triggers.
        if (Collider* c = b.collider_; c && c->carried_ && c->enabled() && inMatrix(o->layer())) {
            int layer = o->layer();
            if (c->isTrigger) {
                triggerCandidates_.push_back({c, layer});
                triggerReach_ |= ~layerIgnore_[layer];
            } else {
                solidCandidates_.push_back({c, layer});
            }
        }
        const GameObject* parent = o->parent();
        if (parent) frame.use(parent);
        if (b.asleep_) {
            bool still = !b.pushed_ && b.velocity == Vector3{} && b.angularVelocity == Vector3{} &&
                         b.sleepGeneration_ == generation_ &&
                         (parent ? frame.position(*o) : o->localPosition_) == b.restPosition_;
            if (still) continue;
            b.asleep_ = false;
            b.restTime_ = 0;
        }
        // Every force and torque call marks the body pushed: one not pushed since its last step
        // has nothing gathered, and its reads and clears are skipped.
        const bool pushed = b.pushed_;
        b.pushed_ = false;
        if (b.colliderGeneration_ != generation_) prepareBody(b);

        // Slots are reused as they are: every field a stage reads is set here.
        if (batch_ == motions_.size()) motions_.emplace_back();
        Motion& m = motions_[batch_++];
        m.body = &b;
        m.object = o;
        m.parent = parent;
        m.p = parent ? frame.position(*o) : o->localPosition_;
        m.q = parent ? frame.worldRotation(*o) : o->localRotation_;
        m.placed = false;
        if (b.mass != lastMass) {
            lastMass = b.mass;
            lastInvMass = b.inverseMass();
        }
        m.invMass = lastInvMass == 0 ? 1 : lastInvMass;
        m.invInertia = b.inverseInertia_ * lastInvMass;
        const Collider* collider = b.collider_;
        m.collides = collider && !obstacles_.empty() && collider->shape_ != Collider::Shape::Other;
        if (m.collides) {
            m.bounce = collider->bounciness;
            m.friction = collider->friction;
            m.layer = o->layer();
            Vector3 sc = parent ? o->lossyScale() : o->localScale_;
            m.sphere = collider->shape_ == Collider::Shape::Sphere;
            if (!m.sphere) {
                auto* box = static_cast<const BoxCollider*>(collider);
                m.offset = scale(box->center, sc);
                m.half[0] = std::fabs(box->size.x * sc.x) / 2;
                m.half[1] = std::fabs(box->size.y * sc.y) / 2;
                m.half[2] = std::fabs(box->size.z * sc.z) / 2;
                m.radius = 0;
                m.reach = m.half[0] + m.half[1] + m.half[2];
            } else {
                auto* ball = static_cast<const SphereCollider*>(collider);
                m.offset = scale(ball->center, sc);
                m.radius = std::fabs(ball->radius) * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
                m.reach = m.radius;
            }
            // Generous, with a margin for rounding: the ball only rules obstacles out.
            m.reach += std::fabs(m.offset.x) + std::fabs(m.offset.y) + std::fabs(m.offset.z);
            m.reach = m.reach * 1.001f + 1e-6f;
        }

        if (pushed) {
            m.v = b.velocity + b.velocityKick_;
            m.w = b.angularVelocity + b.angularKick_;
            if (b.torqueImpulse_ != Vector3{}) m.w += m.turn(b.torqueImpulse_);
            m.accel = b.acceleration_;
            m.angularAccel = b.angularAcceleration_;
            m.torque = b.torque_;
            m.twisted = m.torque != Vector3{};
            b.acceleration_ = b.velocityKick_ = Vector3{};
            b.torque_ = b.angularAcceleration_ = b.torqueImpulse_ = b.angularKick_ = Vector3{};
        } else {
            // Adding the zero kicks would change nothing the first velocity update keeps.
            m.v = b.velocity;
            m.w = b.angularVelocity;
            m.accel = m.angularAccel = m.torque = Vector3{};
            m.twisted = false;
        }
        if (b.useGravity) m.accel += gravity_;
        m.linearDamp = damping(b.drag, lastDrag, lastDamp);
        m.angularDamp = damping(b.angularDrag, lastAngularDrag, lastAngularDamp);

        bool carries = !o->children().empty();
        if (carries || next == bodies_.size()) {
            moveBatch(steps, h);
            storeBatch(frame);
        }
    }
    if (batch_ > 0) {
        moveBatch(steps, h);
        storeBatch(frame);
    }
}

void Physics::moveBatch(int steps, float h) {
    Motion* begin = motions_.data();
    Motion* end = begin + batch_;
    for (int k = 0; k < steps; ++k) {
        for (Motion* it = begin; it != end; ++it) {
            Motion& m = *it;
            m.v += m.accel * h;
            m.w += (m.twisted ? m.angularAccel + m.turn(m.torque) : m.angularAccel) * h;
            m.v = m.v * m.linearDamp;
            m.w = m.w * m.angularDamp;
            // Most bodies in flight are clear of all the obstacles together (below the track).
            m.near = m.collides && !clearOfObstacles(m.p, m.reach) ? firstObstacleNear(m.p, m.reach) : obstacles_.size();
            if (m.near < obstacles_.size())
                m.place();
            else if (m.collides)
                m.body->restTime_ = 0;  // in flight
        }
        // Apart from the search, so the searches and the placing of bodies need not wait on
        // the long chain of each contact.
        // Boxes and balls on a single box along the world's axes (pieces on the track) go four
        // at a time, boxes with boxes and balls with balls.
        laneBoxes_.clear();
        laneBalls_.clear();
        for (Motion* it = begin; it != end; ++it) {
            if (it->near >= obstacles_.size()) continue;
            if (contactsInLanes_ && fitsLanes(*it))
                (it->sphere ? laneBalls_ : laneBoxes_).push_back(static_cast<uint32_t>(it - begin));
            else
                collide(*it->body, *it, h, it->near);
        }
        for (const std::vector<uint32_t>* group : {&laneBoxes_, &laneBalls_})
            for (size_t at = 0; at < group->size(); at += lanes::kWidth)
                collideLanes(group->data() + at, static_cast<int>(std::min<size_t>(lanes::kWidth, group->size() - at)), h,
                             group == &laneBalls_);
        Motion* it = begin;
        for (; end - it >= lanes::kWidth; it += lanes::kWidth) advanceLanes(it, h);
        for (; it != end; ++it) {
            Motion& m = *it;
            float p[3] = {m.p.x, m.p.y, m.p.z}, q[4] = {m.q.x, m.q.y, m.q.z, m.q.w};
            advancePose(p, {m.v.x, m.v.y, m.v.z}, {m.w.x, m.w.y, m.w.z}, q, h);
            m.p = {p[0], p[1], p[2]};
            m.q = {q[0], q[1], q[2], q[3]};
            m.placed = false;
        }
    }
}

// Four bodies' poses moved at once. A Motion holds p, v, w and q as thirteen floats in a row:
// three blocks of four are turned into lanes by transposing, the last float one by one.
void Physics::advanceLanes(Motion* m, float h) {
    using lanes::Lane;
    static_assert(offsetof(Motion, v) == offsetof(Motion, p) + 12 && offsetof(Motion, w) == offsetof(Motion, p) + 24 &&
                  offsetof(Motion, q) == offsetof(Motion, p) + 36 && sizeof(Quaternion) == 16);
    auto at = [&](int k, int block) { return reinterpret_cast<char*>(&m[k]) + offsetof(Motion, p) + 16 * block; };
    auto transpose = [](Lane (&r)[4]) {
        Lane t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5), t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
        Lane t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5), t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
        r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    };
    Lane block[3][4];  // block[b][j]: float 4b + j of the thirteen, for the four bodies
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < lanes::kWidth; ++k) std::memcpy(&block[b][k], at(k, b), sizeof(Lane));
        transpose(block[b]);
    }
    Lane qw{m[0].q.w, m[1].q.w, m[2].q.w, m[3].q.w};
    Lane p[3] = {block[0][0], block[0][1], block[0][2]};
    Lane q[4] = {block[2][1], block[2][2], block[2][3], qw};
    advancePose(p, {block[0][3], block[1][0], block[1][1]}, {block[1][2], block[1][3], block[2][0]}, q, h);
    // Blocks 0 and 2 go back with the new p and q; v and w in them are unchanged.
    Lane out[2][4] = {{p[0], p[1], p[2], block[0][3]}, {block[2][0], q[0], q[1], q[2]}};
    for (int b = 0; b < 2; ++b) {
        transpose(out[b]);
        for (int k = 0; k < lanes::kWidth; ++k) std::memcpy(at(k, 2 * b), &out[b][k], sizeof(Lane));
    }
    for (int k = 0; k < lanes::kWidth; ++k) {
        m[k].q.w = q[3][k];
        m[k].placed = false;
    }
}

void Physics::storeBatch(ParentFrame& frame) {
    for (size_t i = 0; i < batch_; ++i) {
        if (i + kFetchAhead < batch_) {
            __builtin_prefetch(&motions_[i + kFetchAhead].body->velocity, 1);
            __builtin_prefetch(&motions_[i + kFetchAhead].object->localPosition_, 1);
        }
        Motion& m = motions_[i];
        Rigidbody& b = *m.body;
        GameObject* o = m.object;
        b.velocity = m.v;
        b.angularVelocity = m.w;
        if (m.parent) {
            frame.use(m.parent);
            o->localPosition_ = frame.toLocal.multiplyPoint3x4(m.p);
            o->setLocalRotation(frame.inverseRotation * m.q);
        } else {
            // Already of unit length, as setRotation would leave it.
            o->localPosition_ = m.p;
            o->localRotation_ = m.q;
            o->moved();
        }
        if (b.restTime_ >= kSleepDelay) {
            b.asleep_ = true;
            b.velocity = b.angularVelocity = Vector3{};
            b.restPosition_ = m.parent ? frame.position(*o) : o->localPosition_;
            b.sleepGeneration_ = generation_;
        }
    }
    // A body carrying others moved their parent's frame.
    if (batch_ > 0 && !motions_[batch_ - 1].object->children().empty()) frame.parent = nullptr;
    batch_ = 0;
}

void Physics::collide(Rigidbody& b, Motion& m, float h, size_t first) {
    // Worked on in locals, which stores to the body cannot alias.
    m.place();
    const Vector3 ax[3] = {m.axis[0], m.axis[1], m.axis[2]};
    const float half[3] = {m.half[0], m.half[1], m.half[2]};
    const Vector3 inertia = m.invInertia;
    const float invMass = m.invMass, radius = m.radius;
    const bool sphere = m.sphere;
    Vector3 p = m.p, v = m.v, av = m.w;

    // The search range and the bounds stay those of the body's place at the start of the
    // sub-step: pushes out of one obstacle do not change which others it meets.
    float rangeHi = coord(p, obstacleAxis_) + m.reach;
    Vector3 center = p;
    if (m.offset != Vector3{}) center += ax[0] * m.offset.x + ax[1] * m.offset.y + ax[2] * m.offset.z;
    Vector3 extent;
    if (sphere) {
        extent = {radius, radius, radius};
    } else {
        for (int j = 0; j < 3; ++j) {
            extent.x += std::fabs(ax[j].x) * half[j];
            extent.y += std::fabs(ax[j].y) * half[j];
            extent.z += std::fabs(ax[j].z) * half[j];
        }
    }
    Vector3 lo = center - extent, hi = center + extent;
    // The body's half extents along the world's axes: the same for every obstacle along them.
    // kw[a][j] is half extent j of the body along world axis a.
    float kw[3][3] = {};
    if (!sphere)
        for (int a = 0; a < 3; ++a)
            for (int j = 0; j < 3; ++j) kw[a][j] = coord(ax[j], a) * half[j];
    const float extentOf[3] = {extent.x, extent.y, extent.z};
    const BodyOf<float, Vector3> body{ax, inertia, invMass, m.bounce, m.friction};
    const GameObject* self = m.object;
    int layer = m.layer;
    bool touched = false;

    for (size_t i = first; i < obstacles_.size(); ++i) {
        const Proxy& ob = obstacles_[i];
        const WorldShape& w = ob.shape;
        if (coord(w.lo, obstacleAxis_) > rangeHi) break;
        if (!boundsOverlap(lo, hi, w) || !layersTouch(layer, ob.layer)) continue;
        if (ob.object == self) continue;

        int count = 0;
        Vector3 n, r;
        float depth = 0;
        if (!sphere && !w.sphere) {
            // The obstacle's face of least penetration; the body's corners below it touch.
            // Corners are measured by the projections of the body's half extents on the
            // obstacle's axes, so only the middle of the touching ones is ever placed.
            Vector3 d = center - w.center;
            float k[3][3];  // k[a][j]: half extent j of the body along the obstacle's axis a
            float loc[3];   // the body's centre along the obstacle's axes
            float ext[3];   // the body's half size along them
            if (ob.aligned) {
                for (int a = 0; a < 3; ++a) {
                    for (int j = 0; j < 3; ++j) k[a][j] = kw[a][j];
                    loc[a] = coord(d, a);
                    ext[a] = extentOf[a];
                }
            } else {
                for (int a = 0; a < 3; ++a) {
                    for (int j = 0; j < 3; ++j) k[a][j] = dot(w.axis[a], ax[j]) * half[j];
                    loc[a] = dot(d, w.axis[a]);
                    ext[a] = std::fabs(k[a][0]) + std::fabs(k[a][1]) + std::fabs(k[a][2]);
                }
            }
            // The axis of least penetration, the first of equals; none when one is apart.
            float pen[3];
            for (int a = 0; a < 3; ++a) pen[a] = w.half[a] + ext[a] - std::fabs(loc[a]);
            if ((pen[0] < 0) | (pen[1] < 0) | (pen[2] < 0)) continue;
            int best = pen[1] < pen[0] ? 1 : 0;
            best = pen[2] < pen[best] ? 2 : best;
            float bestPen = pen[best];
            float side = loc[best] < 0 ? -1.f : 1.f;
            n = w.axis[best] * side;
            int a1 = (best + 1) % 3, a2 = (best + 2) % 3;
            // Corner C takes half extent J with the sign of bit J of C. Its depth below the
            // face:
            float cd[8];
            float up[3] = {-side * k[best][0], -side * k[best][1], -side * k[best][2]};
            cornerSums(up, w.half[best] - loc[best] * side, cd);
            float thick = 2 * w.half[best], wide = w.half[a1], deep = w.half[a2];
            unsigned on = 0;  // bit C: corner C touches
            if ((bestPen <= thick) & (std::fabs(loc[a1]) + ext[a1] <= wide) & (std::fabs(loc[a2]) + ext[a2] <= deep)) {
                // The whole body lies within the face and no corner passes the far side: the
                // corners below the face touch, the deepest of them as deep as the body is.
                for (int c = 0; c < 8; ++c) on |= (cd[c] > 0 ? 1u : 0u) << c;
                depth = bestPen;
            } else {
                // Corners also need to be over the face: their place along its two axes.
                float u[8], t[8];
                cornerSums(k[a1], loc[a1], u);
                cornerSums(k[a2], loc[a2], t);
                for (int c = 0; c < 8; ++c) {
                    bool in = cd[c] > 0 && cd[c] <= thick && std::fabs(u[c]) <= wide && std::fabs(t[c]) <= deep;
                    on |= (in ? 1u : 0u) << c;
                    depth = std::max(depth, in ? cd[c] : 0.f);
                }
            }
            count = cornerCount(on);
            if (count == 0) continue;
            // Per body axis, the sum of the touching corners' signs: those with bit J of their
            // number set count +1, the others -1.
            float signs[3];
            for (int j = 0; j < 3; ++j) signs[j] = static_cast<float>(2 * cornerCount(on & kCornerBits[j]) - count);
            // The middle of the touching corners, from the body's origin.
            static constexpr float kShare[9] = {0, 1, 1.f / 2, 1.f / 3, 1.f / 4, 1.f / 5, 1.f / 6, 1.f / 7, 1.f / 8};
            float share = kShare[count];
            r = center - p + ax[0] * (signs[0] * share * half[0]) + ax[1] * (signs[1] * share * half[1]) +
                ax[2] * (signs[2] * share * half[2]);
        } else if (sphere && !w.sphere) {
            Vector3 near = closestPointOnBox(w, center);
            Vector3 off = center - near;
            float dist = off.length();
            if (dist > radius) continue;
            if (dist > 1e-6f) {
                n = off / dist;
                depth = radius - dist;
            } else {
                Vector3 d = center - w.center;
                float bestPen = kInfinity;
                for (int a = 0; a < 3; ++a) {
                    float along = dot(d, w.axis[a]);
                    float pen = w.half[a] - std::fabs(along);
                    if (pen < bestPen) {
                        bestPen = pen;
                        n = w.axis[a] * (along < 0 ? -1.f : 1.f);
                    }
                }
                depth = radius + bestPen;
            }
            count = 1;
            r = center - n * radius - p;
        } else {
            Vector3 near = sphere ? center : closestPointOnBox(m.shapeAt(center), w.center);
            float reach = w.radius + (sphere ? radius : 0);
            Vector3 off = near - w.center;
            float dist = off.length();
            if (dist >= reach) continue;
            n = dist > 1e-6f ? off / dist : (center - w.center).normalized();
            if (n.sqrLength() == 0) n = Vector3::up();
            depth = reach - dist;
            count = 1;
            r = (sphere ? center - n * radius : near) - p;
        }
        touched = true;
        // One contact at the middle of the touching corners: a flat face rests, an edge or a
        // corner tips the body over.
        Vector3 push = respond(body, ContactOf<float, Vector3, bool>{true, n, r, depth, count >= 3, ob.bounce, ob.friction},
                               v, av);
        p += push;
        center += push;
    }

    settle(b, touched, v, av, h);
    m.p = p;
    m.v = v;
    m.w = av;
}

void Physics::settle(Rigidbody& b, bool touched, Vector3& v, Vector3& w, float h) {
    if (touched && v.sqrLength() < kRestSpeed * kRestSpeed && w.sqrLength() < kRestSpeed * kRestSpeed) {
        b.restTime_ += h;
        if (b.restTime_ > kRestDelay) v = w = Vector3{};
    } else {
        b.restTime_ = 0;
    }
}

bool Physics::fitsLanes(const Motion& m) const {
    const Proxy& ob = obstacles_[m.near];
    if (!ob.aligned || ob.object == m.object || !layersTouch(m.layer, ob.layer)) return false;
    // The only obstacle within its reach: the next one starts beyond it.
    size_t next = m.near + 1;
    return next == obstacles_.size() ||
           coord(obstacles_[next].shape.lo, obstacleAxis_) > coord(m.p, obstacleAxis_) + m.reach;
}

// collide() for up to four boxes, or four balls (SPHERE), each on one box along the world's
// axes: the same steps in the same order, each lane a body, every branch a pick between both
// outcomes.
void Physics::collideLanes(const uint32_t* which, int count, float h, bool sphere) {
    using namespace lanes;
    Motion* ms[kWidth];
    const Proxy* obs[kWidth];
    for (int k = 0; k < kWidth; ++k) {
        ms[k] = &motions_[which[std::min(k, count - 1)]];  // short groups repeat their last body
        obs[k] = &obstacles_[ms[k]->near];
    }
    auto body = [&](auto field) {
        Lane l;
        for (int k = 0; k < kWidth; ++k) l[k] = field(*ms[k]);
        return l;
    };
    // Mostly one obstacle (the track) under all four.
    const bool oneObstacle = obs[0] == obs[1] && obs[0] == obs[2] && obs[0] == obs[3];
    auto obstacle = [&](auto field) {
        if (oneObstacle) return splat(field(*obs[0]));
        Lane l;
        for (int k = 0; k < kWidth; ++k) l[k] = field(*obs[k]);
        return l;
    };
    auto bodyV3 = [&](auto field) {
        return V3{body([&](const Motion& m) { return field(m).x; }), body([&](const Motion& m) { return field(m).y; }),
                  body([&](const Motion& m) { return field(m).z; })};
    };
    const V3 ax[3] = {bodyV3([](const Motion& m) { return m.axis[0]; }), bodyV3([](const Motion& m) { return m.axis[1]; }),
                      bodyV3([](const Motion& m) { return m.axis[2]; })};
    const V3 inertia = bodyV3([](const Motion& m) { return m.invInertia; });
    const Lane invMass = body([](const Motion& m) { return m.invMass; });
    const V3 offset = bodyV3([](const Motion& m) { return m.offset; });
    V3 p = bodyV3([](const Motion& m) { return m.p; });
    V3 v = bodyV3([](const Motion& m) { return m.v; });
    V3 av = bodyV3([](const Motion& m) { return m.w; });
    const Lane wc[3] = {obstacle([](const Proxy& o) { return o.shape.center.x; }),
                        obstacle([](const Proxy& o) { return o.shape.center.y; }),
                        obstacle([](const Proxy& o) { return o.shape.center.z; })};
    const Lane wh[3] = {obstacle([](const Proxy& o) { return o.shape.half[0]; }),
                        obstacle([](const Proxy& o) { return o.shape.half[1]; }),
                        obstacle([](const Proxy& o) { return o.shape.half[2]; })};
    const Lane wlo[3] = {obstacle([](const Proxy& o) { return o.shape.lo.x; }), obstacle([](const Proxy& o) { return o.shape.lo.y; }),
                         obstacle([](const Proxy& o) { return o.shape.lo.z; })};
    const Lane whi[3] = {obstacle([](const Proxy& o) { return o.shape.hi.x; }), obstacle([](const Proxy& o) { return o.shape.hi.y; }),
                         obstacle([](const Proxy& o) { return o.shape.hi.z; })};
    const Lane zero = splat(0), one = splat(1);

    V3 centerV = p + (ax[0] * offset.x + ax[1] * offset.y + ax[2] * offset.z);
    const Lane center[3] = {centerV.x, centerV.y, centerV.z};
    // The contact: whether it touches, its normal, where it acts from the body's origin, how
    // deep, and how many corners touch (one for a ball).
    Mask touched, counted = Mask{};
    V3 n, r;
    Lane depth;
    if (sphere) {
        const Lane radius = body([](const Motion& m) { return m.radius; });
        // The box's point nearest the centre (closestPointOnBox along the world's axes).
        Lane d[3], off[3];
        for (int a = 0; a < 3; ++a) {
            d[a] = center[a] - wc[a];
            Lane c = choose(d[a] < -wh[a], -wh[a], choose(wh[a] < d[a], wh[a], d[a]));
            off[a] = center[a] - (wc[a] + c);
        }
        Lane dist = sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]);
        touched = ~(dist > radius);
        for (int a = 0; a < 3; ++a) touched &= (center[a] - radius <= whi[a]) & (wlo[a] <= center[a] + radius);
        // A centre inside the box leaves by the nearest face.
        Lane bestPen = splat(kInfinity);
        V3 inward{zero, zero, zero};
        for (int a = 0; a < 3; ++a) {
            Lane pen = wh[a] - abs(d[a]);
            Mask better = pen < bestPen;
            bestPen = choose(better, pen, bestPen);
            Lane side = choose(d[a] < zero, splat(-1), one);
            V3 axisN{splat(a == 0 ? 1.f : 0.f) * side, splat(a == 1 ? 1.f : 0.f) * side, splat(a == 2 ? 1.f : 0.f) * side};
            inward = choose(better, axisN, inward);
        }
        Mask apart = dist > splat(1e-6f);
        n = choose(apart, V3{off[0] / dist, off[1] / dist, off[2] / dist}, inward);
        depth = choose(apart, radius - dist, radius + bestPen);
        counted = touched & 1;
        r = centerV - n * radius - p;
    } else {
        const Lane half[3] = {body([](const Motion& m) { return m.half[0]; }), body([](const Motion& m) { return m.half[1]; }),
                              body([](const Motion& m) { return m.half[2]; })};
        // kw[a][j]: half extent j of the body along world axis a; ext[a]: the body's half size along it.
        Lane kw[3][3], ext[3];
        for (int a = 0; a < 3; ++a) {
            ext[a] = zero;
            for (int j = 0; j < 3; ++j) {
                Lane c = a == 0 ? ax[j].x : (a == 1 ? ax[j].y : ax[j].z);
                ext[a] += abs(c) * half[j];
                kw[a][j] = c * half[j];
            }
        }
        Mask live = Mask{} == Mask{};
        Lane loc[3], pen[3];
        for (int a = 0; a < 3; ++a) {
            live &= (center[a] - ext[a] <= whi[a]) & (wlo[a] <= center[a] + ext[a]);
            loc[a] = center[a] - wc[a];
            pen[a] = wh[a] + ext[a] - abs(loc[a]);
            live &= ~(pen[a] < zero);
        }
        // The axis of least penetration (the first of equals) and the two across it.
        Mask past0 = pen[1] < pen[0];
        Lane firstPen = choose(past0, pen[1], pen[0]);
        Mask is2 = pen[2] < firstPen, is1 = past0 & ~is2, is0 = ~past0 & ~is2;
        auto byAxis = [&](const Lane x[3], int shift) {  // x[(best + shift) % 3]
            return choose(is0, x[shift % 3], choose(is1, x[(1 + shift) % 3], x[(2 + shift) % 3]));
        };
        Lane bestPen = choose(is2, pen[2], firstPen);
        Lane locB = byAxis(loc, 0), loc1 = byAxis(loc, 1), loc2 = byAxis(loc, 2);
        Lane side = choose(locB < zero, splat(-1), one);
        n = {choose(is0, one, zero) * side, choose(is1, one, zero) * side, choose(is2, one, zero) * side};
        Lane kB[3], k1[3], k2[3];
        for (int j = 0; j < 3; ++j) {
            const Lane col[3] = {kw[0][j], kw[1][j], kw[2][j]};
            kB[j] = byAxis(col, 0);
            k1[j] = byAxis(col, 1);
            k2[j] = byAxis(col, 2);
        }
        Lane whB = byAxis(wh, 0), wide = byAxis(wh, 1), deep = byAxis(wh, 2);
        Lane ext1 = byAxis(ext, 1), ext2 = byAxis(ext, 2);
        Lane up[3] = {-side * kB[0], -side * kB[1], -side * kB[2]};
        Lane cd[8], u[8], t[8];
        cornerSums(up, whB - locB * side, cd);
        cornerSums(k1, loc1, u);
        cornerSums(k2, loc2, t);
        Lane thick = splat(2) * whB;
        Mask inFace = (bestPen <= thick) & (abs(loc1) + ext1 <= wide) & (abs(loc2) + ext2 <= deep);
        Mask on[8];
        Lane depthOver = zero;
        for (int c = 0; c < 8; ++c) {
            Mask below = cd[c] > zero;
            Mask over = below & (cd[c] <= thick) & (abs(u[c]) <= wide) & (abs(t[c]) <= deep);
            depthOver = max(depthOver, choose(over, cd[c], zero));
            on[c] = ((inFace & below) | (~inFace & over)) & live;
        }
        depth = choose(inFace, bestPen, depthOver);
        Mask bitSet[3] = {};
        for (int c = 0; c < 8; ++c) {
            counted -= on[c];
            for (int j = 0; j < 3; ++j)
                if (kCornerBits[j] & (1u << c)) bitSet[j] -= on[c];
        }
        touched = counted != Mask{};
        Lane countF = __builtin_convertvector(counted, Lane);
        Lane share = one / countF;
        r = centerV - p;
        for (int j = 0; j < 3; ++j) {
            Lane sign = __builtin_convertvector(bitSet[j] * 2 - counted, Lane);
            r = r + ax[j] * (sign * share * half[j]);
        }
    }

    const BodyOf<Lane, V3> self{ax, inertia, invMass, body([](const Motion& m) { return m.bounce; }),
                                body([](const Motion& m) { return m.friction; })};
    const ContactOf<Lane, V3, Mask> contact{touched, n, r, depth, counted >= Mask{} + 3,
                                            obstacle([](const Proxy& o) { return o.bounce; }),
                                            obstacle([](const Proxy& o) { return o.friction; })};
    V3 push = respond(self, contact, v, av);
    p = choose(touched, p + push, p);

    for (int k = 0; k < count; ++k) {
        Motion& m = *ms[k];
        Vector3 vk{v.x[k], v.y[k], v.z[k]}, wk{av.x[k], av.y[k], av.z[k]};
        settle(*m.body, touched[k] != 0, vk, wk, h);
        m.p = {p.x[k], p.y[k], p.z[k]};
        m.v = vk;
        m.w = wk;
    }
}

void Physics::findTriggerContacts() {
    // Solid colliders only count on layers some trigger can touch; the order of the proxies
    // does not matter, as pairs are sorted by key.
    proxies_.clear();
    if (triggerReach_ != 0 || !contacts_.empty()) {
        for (const Candidate& t : triggerCandidates_)
            if (auto shape = shapeOf(t.collider)) proxies_.push_back({*shape, t.collider, t.layer, true});
        for (const Candidate& s : solidCandidates_) {
            if ((triggerReach_ & (1u << s.layer)) == 0) continue;
            if (auto shape = shapeOf(s.collider)) proxies_.push_back({*shape, s.collider, s.layer, false});
        }
    }

    order_.resize(proxies_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
    std::sort(order_.begin(), order_.end(),
              [this](uint32_t a, uint32_t b) { return proxies_[a].shape.lo.x < proxies_[b].shape.lo.x; });

    pairs_.clear();
    activeTriggers_.clear();
    activeOthers_.clear();
    auto prune = [this](std::vector<uint32_t>& active, float x) {
        for (size_t i = 0; i < active.size();) {
            if (proxies_[active[i]].shape.hi.x < x) {
                active[i] = active.back();
                active.pop_back();
            } else {
                ++i;
            }
        }
    };
    auto test = [this](const Proxy& a, const Proxy& b) {
        if (a.collider->gameObject() == b.collider->gameObject()) return;
        if (!layersTouch(a.layer, b.layer) || !boundsOverlap(a.shape, b.shape)) return;
        if (!shapesOverlap(a.shape, b.shape)) return;
        bool aFirst = a.collider->physicsId_ < b.collider->physicsId_;
        pairs_.push_back({pairKey(a.collider->physicsId_, b.collider->physicsId_), aFirst ? a.collider : b.collider,
                          aFirst ? b.collider : a.collider});
    };
    for (uint32_t idx : order_) {
        const Proxy& me = proxies_[idx];
        prune(activeTriggers_, me.shape.lo.x);
        prune(activeOthers_, me.shape.lo.x);
        for (uint32_t t : activeTriggers_) test(me, proxies_[t]);
        if (me.trigger)
            for (uint32_t o : activeOthers_) test(me, proxies_[o]);
        (me.trigger ? activeTriggers_ : activeOthers_).push_back(idx);
    }
    findTriggerContacts2D();
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });

    // Against last step's contacts (both sorted by key): exits first, then enters.
    nextContacts_.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < pairs_.size()) {
        if (j == pairs_.size() || (i < contacts_.size() && contacts_[i].key < pairs_[j].key)) {
            events_.push_back({false, contacts_[i].a, contacts_[i].b});
            ++i;
        } else if (i == contacts_.size() || pairs_[j].key < contacts_[i].key) {
            nextContacts_.push_back({pairs_[j].key, Ref<Collider>(pairs_[j].a), Ref<Collider>(pairs_[j].b), true});
            ++j;
        } else {
            nextContacts_.push_back(std::move(contacts_[i]));
            nextContacts_.back().fresh = false;
            ++i;
            ++j;
        }
    }
    contacts_.swap(nextContacts_);
    for (const Contact& c : contacts_)
        if (c.fresh) events_.push_back({true, c.a, c.b});
}

static void tell(Collider* self, Collider* other, bool enter) {
    GameObject* o = self->gameObject();
    Ref<GameObject> alive(o);
    Ref<Collider> otherAlive(other);
    // By index: a hook may add components to the object.
    for (size_t k = 0; alive && otherAlive && k < o->components().size(); ++k) {
        Component* c = o->components()[k].get();
        if (enter)
            c->onTriggerEnter(other);
        else
            c->onTriggerExit(other);
    }
}

void Physics::deliverEvents() {
    if (delivering_) return;
    delivering_ = true;
    // Hooks may end contacts (by disabling a collider), which appends to the list.
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        if (Collider* a = e.a.get(); a && e.b) tell(a, e.b.get(), e.enter);
        if (Collider* b = e.b.get(); b && e.a) tell(b, e.a.get(), e.enter);
    }
    events_.clear();
    delivering_ = false;
}

// A registered collider may still be on an object whose deactivation is under way.
bool Physics::counts(const Collider* c, LayerMask mask) const {
    return live(c) && (mask & layerBit(c->gameObject()->layer())) != 0;
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, LayerMask layerMask) const {
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        if (c->is2D() || !counts(c, layerMask)) continue;
        auto hit = c->raycast(ray, maxDistance);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, LayerMask layerMask) const {
    std::vector<RaycastHit> hits;
    for (Collider* c : colliders_) {
        if (c->is2D() || !counts(c, layerMask)) continue;
        if (auto hit = c->raycast(ray, maxDistance)) hits.push_back(*hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

Collider* Physics::overlapPoint2D(Vector2 point, LayerMask layerMask) const {
    world2D_.refresh();
    Collider* best = nullptr;
    world2D_.visit(point, point, [&](World2D::Entry& e) {
        if (best && best->enableOrder_ < e.collider->enableOrder_) return;
        if (counts(e.collider, layerMask) && e.shape.contains(point)) best = e.collider;
    });
    return best;
}

std::vector<Collider*> Physics::overlapPointAll2D(Vector2 point, LayerMask layerMask) const {
    world2D_.refresh();
    std::vector<Collider*> out;
    world2D_.visit(point, point, [&](World2D::Entry& e) {
        if (counts(e.collider, layerMask) && e.shape.contains(point)) out.push_back(e.collider);
    });
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->enableOrder_ < b->enableOrder_; });
    return out;
}

std::optional<RaycastHit2D> Physics::raycast2D(Vector2 origin, Vector2 direction, float distance,
                                               LayerMask layerMask) const {
    float length = direction.length();
    if (!(distance >= 0) || !(length >= 0)) return std::nullopt;
    if (length == 0 || distance == 0) {
        Collider* c = overlapPoint2D(origin, layerMask);
        if (!c) return std::nullopt;
        return RaycastHit2D{c, origin, {}, 0};
    }
    world2D_.refresh();
    Vector2 dir = direction * (1 / length);
    Vector2 end = origin + dir * distance;
    Vector2 lo{std::min(origin.x, end.x), std::min(origin.y, end.y)};
    Vector2 hi{std::max(origin.x, end.x), std::max(origin.y, end.y)};
    std::optional<RaycastHit2D> best;
    world2D_.visit(lo, hi, [&](World2D::Entry& e) {
        if (!counts(e.collider, layerMask)) return;
        auto cast = castShape(e.shape, origin, dir, distance);
        if (!cast) return;
        if (best && (best->distance < cast->distance ||
                     (best->distance == cast->distance && best->collider->enableOrder_ < e.collider->enableOrder_)))
            return;
        best = RaycastHit2D{e.collider, origin + dir * cast->distance, cast->normal, cast->distance};
    });
    return best;
}

const std::vector<RaycastHit>& Physics::crossings2D(const Ray& ray, float maxDistance, LayerMask layerMask) const {
    world2D_.refresh();
    std::vector<std::pair<uint64_t, RaycastHit>>& found = crossingsFound_;
    found.clear();
    // The part of the ray within reach, seen along z: every crossing lies over it.
    Vector3 end = ray.point(maxDistance);
    Vector2 lo{std::min(ray.origin.x, end.x), std::min(ray.origin.y, end.y)};
    Vector2 hi{std::max(ray.origin.x, end.x), std::max(ray.origin.y, end.y)};
    if (!std::isfinite(maxDistance)) {
        lo = {-kInfinity, -kInfinity};
        hi = {kInfinity, kInfinity};
    }
    world2D_.visit(lo, hi, [&](World2D::Entry& e) {
        if (!counts(e.collider, layerMask)) return;
        if (auto hit = e.collider->raycast(ray, maxDistance)) found.emplace_back(e.collider->enableOrder_, *hit);
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    crossings_.clear();
    for (auto& f : found) crossings_.push_back(f.second);
    return crossings_;
}

void Physics::reshape(Collider2D* c) {
    if (c->registeredWith_ == this) world2D_.replace(c);
}

void Physics::findTriggerContacts2D() {
    world2D_.refresh();
    // Whether the entry's collider acts as a trigger this step.
    auto acts = [](const World2D::Entry& e) {
        return e.trigger && e.collider->isTrigger && live(e.collider) && inMatrix(e.collider->gameObject()->layer());
    };
    for (uint32_t slot : world2D_.triggers()) {
        World2D::Entry& t = world2D_.entry(slot);
        if (!acts(t)) continue;
        Collider2D* tc = t.collider;
        const GameObject* to = tc->gameObject();
        world2D_.visit(t.shape.lo, t.shape.hi, [&](World2D::Entry& o) {
            Collider2D* oc = o.collider;
            if (oc == tc || oc->gameObject() == to || !live(oc)) return;
            int layer = oc->gameObject()->layer();
            if (!inMatrix(layer) || !layersTouch(to->layer(), layer)) return;
            // Two triggers meet each other: the one with the lower id notes the pair.
            if (oc->physicsId_ < tc->physicsId_ && acts(o)) return;
            if (!shapesOverlap(t.shape, o.shape)) return;
            bool tFirst = tc->physicsId_ < oc->physicsId_;
            pairs_.push_back({pairKey(tc->physicsId_, oc->physicsId_), tFirst ? static_cast<Collider*>(tc) : oc,
                              tFirst ? static_cast<Collider*>(oc) : tc});
        });
    }
}

std::vector<Collider*> Physics::overlapSphere(Vector3 center, float radius, LayerMask layerMask) const {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    for (Collider* c : colliders_)
        if (!c->is2D() && counts(c, layerMask) && c->overlapsSphere(center, radius)) out.push_back(c);
    return out;
}

}  // namespace engine
