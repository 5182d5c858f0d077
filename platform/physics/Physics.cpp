// The physics service's registry and its step: colliders and bodies joining and leaving,
// the layer matrix, and the gathering of each step's colliders into the obstacles bodies
// meet and the candidates for trigger contacts. The step's parts are in PhysicsBodies.cpp
// (moving bodies), PhysicsContacts.cpp and PhysicsLanes.cpp (their contacts, one body or
// four at a time), PhysicsTriggers.cpp (trigger contacts) and PhysicsQueries.cpp.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cstddef>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WorldShape.h"

namespace engine {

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

void Physics::reshape(Collider2D* c) {
    if (c->registeredWith_ == this) world2D_.replace(c);
}

}  // namespace engine
