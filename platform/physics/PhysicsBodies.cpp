// Rigid bodies moved through a frame: the frame split into sub-steps, forces and damping,
// the bodies' batches moved stage by stage, their contacts handed to PhysicsContacts.cpp or,
// four at a time, PhysicsLanes.cpp, and the poses stored back with sleep.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/GameObject.h"
#include "platform/physics/BodyRules.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Lanes.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

namespace {

// A 3D collider's bytes, whichever its shape (fetching past a smaller one costs nothing).
constexpr size_t kColliderBytes = std::max(sizeof(BoxCollider), sizeof(SphereCollider));

// A body settled this long (Rigidbody::restTime_) sleeps until something moves it.
constexpr float kSleepDelay = 0.5f;

}  // namespace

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

}  // namespace engine
