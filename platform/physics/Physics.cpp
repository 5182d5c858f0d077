#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WorldShape.h"
#include "platform/render/Camera.h"

namespace engine {

struct Physics::Proxy {
    WorldShape shape;
    Collider* collider;
    int layer;
    bool trigger;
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

// Inline rotation for the hot loops.
inline Vector3 rotate(const Quaternion& q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = cross(u, v) * 2.f;
    return v + t * q.w + cross(u, t);
}

float coord(Vector3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

std::optional<WorldShape> shapeOf(const Collider* c) {
    if (auto* box = dynamic_cast<const BoxCollider*>(c)) return WorldShape::box(*box);
    if (auto* ball = dynamic_cast<const SphereCollider*>(c)) return WorldShape::sphereOf(*ball);
    return std::nullopt;
}

// Below this approach speed a contact does not bounce, so resting bodies settle.
constexpr float kBounceSpeed = 0.5f;
constexpr float kSlop = 0.002f;
constexpr float kPushOut = 0.8f;
constexpr float kRestSpeed = 0.05f;
constexpr float kRestDelay = 0.2f;
constexpr float kSleepDelay = 0.5f;

struct BodyState {
    Vector3 v, w;
    float invMass;
    Vector3 invInertia;  // local axes
    Quaternion q;
    Vector3 applyInvInertia(Vector3 x) const {
        Vector3 local = rotate(q.inverse(), x);
        return rotate(q, scale(local, invInertia));
    }
    void applyImpulse(Vector3 r, Vector3 impulse) {
        v += impulse * invMass;
        w += applyInvInertia(cross(r, impulse));
    }
    float effectiveMass(Vector3 r, Vector3 dir) const {
        Vector3 rd = cross(r, dir);
        return invMass + dot(rd, applyInvInertia(rd));
    }
};

struct ContactPoint {
    Vector3 r;
};

}  // namespace

Physics::Physics(Engine& engine) : engine_(engine) {}

Physics::~Physics() {
    for (Collider* c : colliders_) c->registeredWith_ = nullptr;
    for (Rigidbody* b : bodies_) b->registeredWith_ = nullptr;
}

void Physics::add(Collider* c) {
    if (c->registeredWith_ == this) std::erase(colliders_, c);
    c->registeredWith_ = this;
    if (c->physicsId_ == 0) c->physicsId_ = nextId_++;
    colliders_.push_back(c);
    ++generation_;
}

void Physics::remove(Collider* c, bool endContacts) {
    std::erase(colliders_, c);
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
    moveBodies(deltaTime);
    findTriggerContacts();
    deliverEvents();
}

void Physics::prepareBody(Rigidbody& b) {
    if (b.colliderGeneration_ == generation_) return;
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
    if (auto* box = dynamic_cast<BoxCollider*>(b.collider_)) {
        Vector3 d = scale(box->size, sc);
        inertia = Vector3{d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y} / 12;
    } else if (auto* ball = dynamic_cast<SphereCollider*>(b.collider_)) {
        float r = std::fabs(ball->radius) * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
        inertia = Vector3::one() * (0.4f * r * r);
    }
    auto inv = [](float i) { return i > 1e-12f ? 1 / i : 0.f; };
    b.inverseInertia_ = {inv(inertia.x), inv(inertia.y), inv(inertia.z)};
}

void Physics::moveBodies(float dt) {
    if (bodies_.empty() || !(dt > 0)) return;
    dt = std::min(dt, kMaxFrame);
    int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubStep - 1e-3f)));
    float h = dt / static_cast<float>(steps);

    // Obstacles: non-trigger 3D colliders not carried by a moving body, placed once per frame.
    obstacles_.clear();
    for (Collider* c : colliders_) {
        if (c->is2D() || c->isTrigger || !counts(c, kAllLayers)) continue;
        if (c->bodyGeneration_ != generation_) {
            c->bodyGeneration_ = generation_;
            c->body_ = c->gameObject()->getComponent<Rigidbody>();
        }
        if (c->body_ && c->body_->isActiveAndEnabled() && !c->body_->isKinematic) continue;
        if (auto shape = shapeOf(c)) obstacles_.push_back({*shape, c, c->gameObject()->layer(), false});
    }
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
        float reach = -kInfinity;
        for (size_t i = 0; i < obstacles_.size(); ++i) {
            reach = std::max(reach, coord(obstacles_[i].shape.hi, obstacleAxis_));
            obstacleReach_[i] = reach;
        }
    }

    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& b = *bodies_[i];
        if (!b.isActiveAndEnabled()) continue;
        if (b.isKinematic) {
            b.acceleration_ = b.velocityKick_ = Vector3{};
            b.torque_ = b.angularAcceleration_ = b.torqueImpulse_ = b.angularKick_ = Vector3{};
            continue;
        }
        GameObject* o = b.gameObject();
        if (b.asleep_) {
            bool still = !b.pushed_ && b.velocity == Vector3{} && b.angularVelocity == Vector3{} &&
                         b.sleepGeneration_ == generation_ && o->position() == b.restPosition_;
            if (still) continue;
            b.asleep_ = false;
            b.restTime_ = 0;
        }
        b.pushed_ = false;
        prepareBody(b);
        Vector3 p = o->position();
        Quaternion q = o->rotation();
        Vector3 sc = o->lossyScale();
        BodyState s{b.velocity, b.angularVelocity, b.inverseMass(), b.inverseInertia_ * b.inverseMass(), q};
        Vector3 accel = b.acceleration_ + (b.useGravity ? gravity_ : Vector3{});
        Vector3 angularAccel = b.angularAcceleration_;
        Vector3 torque = b.torque_;
        s.v += b.velocityKick_;
        s.w += b.angularKick_ + s.applyInvInertia(b.torqueImpulse_);
        b.acceleration_ = b.velocityKick_ = Vector3{};
        b.torque_ = b.angularAcceleration_ = b.torqueImpulse_ = b.angularKick_ = Vector3{};
        float linearDamp = 1 / (1 + std::max(0.f, b.drag) * h);
        float angularDamp = 1 / (1 + std::max(0.f, b.angularDrag) * h);

        for (int k = 0; k < steps; ++k) {
            s.q = q;
            s.v += accel * h;
            s.w += (angularAccel + s.applyInvInertia(torque)) * h;
            s.v = s.v * linearDamp;
            s.w = s.w * angularDamp;
            b.velocity = s.v;
            b.angularVelocity = s.w;
            if (b.collider_ && !obstacles_.empty()) collide(b, p, q, sc, h);
            s.v = b.velocity;
            s.w = b.angularVelocity;
            p += s.v * h;
            Quaternion spin{s.w.x, s.w.y, s.w.z, 0};
            Quaternion dq = spin * q;
            float half = h / 2;
            q = Quaternion{q.x + dq.x * half, q.y + dq.y * half, q.z + dq.z * half, q.w + dq.w * half};
            float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            q = Quaternion{q.x / len, q.y / len, q.z / len, q.w / len};
        }
        b.velocity = s.v;
        b.angularVelocity = s.w;
        o->setPosition(p);
        o->setRotation(q);
        if (b.restTime_ >= kSleepDelay) {
            b.asleep_ = true;
            b.velocity = b.angularVelocity = Vector3{};
            b.restPosition_ = o->position();
            b.sleepGeneration_ = generation_;
        }
    }
}

void Physics::collide(Rigidbody& b, Vector3& p, Quaternion q, Vector3 sc, float h) {
    WorldShape me;
    if (auto* box = dynamic_cast<BoxCollider*>(b.collider_))
        me = WorldShape::box(*box, p, q, sc);
    else if (auto* ball = dynamic_cast<SphereCollider*>(b.collider_))
        me = WorldShape::sphereOf(*ball, p, q, sc);
    else
        return;

    BodyState s{b.velocity, b.angularVelocity, b.inverseMass(), b.inverseInertia_ * b.inverseMass(), q};
    if (s.invMass == 0) s.invMass = 1;  // a massless body still cannot pass through the floor
    int layer = b.gameObject()->layer();
    float myLo = coord(me.lo, obstacleAxis_), myHi = coord(me.hi, obstacleAxis_);
    size_t first = static_cast<size_t>(
        std::lower_bound(obstacleReach_.begin(), obstacleReach_.end(), myLo) - obstacleReach_.begin());
    bool touched = false;

    for (size_t i = first; i < obstacles_.size(); ++i) {
        const Proxy& ob = obstacles_[i];
        if (coord(ob.shape.lo, obstacleAxis_) > myHi) break;
        if (!boundsOverlap(me, ob.shape) || !layersTouch(layer, ob.layer)) continue;
        if (ob.collider->gameObject() == b.gameObject()) continue;
        const WorldShape& w = ob.shape;

        ContactPoint points[8];
        int count = 0;
        Vector3 n;
        float depth = 0;
        if (!me.sphere && !w.sphere) {
            // The obstacle's face of least penetration; the body's corners below it touch.
            Vector3 d = me.center - w.center;
            int best = -1;
            float bestPen = kInfinity, bestLoc = 0;
            for (int a = 0; a < 3; ++a) {
                float ext = 0;
                for (int j = 0; j < 3; ++j) ext += std::fabs(dot(w.axis[a], me.axis[j])) * me.half[j];
                float loc = dot(d, w.axis[a]);
                float pen = w.half[a] + ext - std::fabs(loc);
                if (pen < 0) {
                    best = -1;
                    break;
                }
                if (pen < bestPen) {
                    bestPen = pen;
                    best = a;
                    bestLoc = loc;
                }
            }
            if (best < 0) continue;
            n = w.axis[best] * (bestLoc < 0 ? -1.f : 1.f);
            float face = dot(w.center, n) + w.half[best];
            int a1 = (best + 1) % 3, a2 = (best + 2) % 3;
            for (int c = 0; c < 8; ++c) {
                Vector3 corner = me.center + me.axis[0] * ((c & 1) ? me.half[0] : -me.half[0]) +
                                 me.axis[1] * ((c & 2) ? me.half[1] : -me.half[1]) +
                                 me.axis[2] * ((c & 4) ? me.half[2] : -me.half[2]);
                float cd = face - dot(corner, n);
                if (cd <= 0 || cd > 2 * w.half[best]) continue;
                Vector3 rel = corner - w.center;
                if (std::fabs(dot(rel, w.axis[a1])) > w.half[a1] || std::fabs(dot(rel, w.axis[a2])) > w.half[a2]) continue;
                points[count++].r = corner - p;
                depth = std::max(depth, cd);
            }
        } else if (me.sphere && !w.sphere) {
            Vector3 near = closestPointOnBox(w, me.center);
            Vector3 off = me.center - near;
            float dist = off.length();
            if (dist > me.radius) continue;
            if (dist > 1e-6f) {
                n = off / dist;
                depth = me.radius - dist;
            } else {
                Vector3 d = me.center - w.center;
                float bestPen = kInfinity;
                for (int a = 0; a < 3; ++a) {
                    float loc = dot(d, w.axis[a]);
                    float pen = w.half[a] - std::fabs(loc);
                    if (pen < bestPen) {
                        bestPen = pen;
                        n = w.axis[a] * (loc < 0 ? -1.f : 1.f);
                    }
                }
                depth = me.radius + bestPen;
            }
            points[count++].r = me.center - n * me.radius - p;
        } else {
            Vector3 near = me.sphere ? me.center : closestPointOnBox(me, w.center);
            float reach = w.radius + (me.sphere ? me.radius : 0);
            Vector3 off = near - w.center;
            float dist = off.length();
            if (dist >= reach) continue;
            n = dist > 1e-6f ? off / dist : (me.center - w.center).normalized();
            if (n.sqrLength() == 0) n = Vector3::up();
            depth = reach - dist;
            points[count++].r = (me.sphere ? me.center - n * me.radius : near) - p;
        }
        if (count == 0) continue;
        touched = true;
        // One contact at the middle of the touching corners: a flat face rests, an edge or a
        // corner tips the body over.
        Vector3 r;
        for (int k = 0; k < count; ++k) r += points[k].r;
        r = r / static_cast<float>(count);

        float e = std::clamp((b.collider_->bounciness + ob.collider->bounciness) / 2, 0.f, 1.f);
        float mu = std::max(0.f, (b.collider_->friction + ob.collider->friction) / 2);
        float vn = dot(s.v + cross(s.w, r), n);
        if (vn < 0) {
            float target = vn < -kBounceSpeed ? -e * vn : 0;
            float jn = (target - vn) / s.effectiveMass(r, n);
            s.applyImpulse(r, n * jn);
            Vector3 vp = s.v + cross(s.w, r);
            Vector3 vt = vp - n * dot(vp, n);
            float slide = vt.length();
            if (slide > 1e-6f) {
                Vector3 t = vt / slide;
                float jt = std::min(slide / s.effectiveMass(r, t), mu * jn);
                s.applyImpulse(r, t * -jt);
            }
            // A face lying on the obstacle does not rock: the single middle contact would let
            // it, so tipping spin is damped while three or more corners touch.
            if (count >= 3) {
                Vector3 spin = n * dot(s.w, n);
                s.w = spin + (s.w - spin) * 0.5f;
            }
        }
        p += n * (std::max(0.f, depth - kSlop) * kPushOut);
        me.center += n * (std::max(0.f, depth - kSlop) * kPushOut);
    }

    if (touched && s.v.sqrLength() < kRestSpeed * kRestSpeed && s.w.sqrLength() < kRestSpeed * kRestSpeed) {
        b.restTime_ += h;
        if (b.restTime_ > kRestDelay) s.v = s.w = Vector3{};
    } else {
        b.restTime_ = 0;
    }
    b.velocity = s.v;
    b.angularVelocity = s.w;
}

void Physics::findTriggerContacts() {
    // Layers some trigger can touch; other colliders cannot form a pair and are left out.
    uint32_t reach = 0;
    bool wide = false;
    for (Collider* c : colliders_) {
        if (c->is2D() || !c->isTrigger || !counts(c, kAllLayers)) continue;
        int l = c->gameObject()->layer();
        if (inMatrix(l))
            reach |= ~layerIgnore_[l];
        else
            wide = true;
    }
    proxies_.clear();
    if (reach != 0 || wide || !contacts_.empty()) {
        for (Collider* c : colliders_) {
            if (c->is2D() || !counts(c, kAllLayers)) continue;
            int l = c->gameObject()->layer();
            if (!c->isTrigger && !wide && inMatrix(l) && (reach & (1u << l)) == 0) continue;
            if (auto shape = shapeOf(c)) proxies_.push_back({*shape, c, l, c->isTrigger});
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
bool Physics::counts(const Collider* c, LayerMask mask) const { return c->isActiveAndEnabled() && c->inLayers(mask); }

GameObject* Physics::pick(Vector2 screenPoint) {
    auto hit = pointerHit(screenPoint);
    return hit ? hit->gameObject() : nullptr;
}

std::optional<RaycastHit> Physics::pointerHit(Vector2 screenPoint) const {
    Camera* camera = Camera::main(engine_);
    if (!camera) return std::nullopt;
    Ray ray = camera->screenPointToRay(screenPoint);
    float along = dot(ray.direction, camera->forward());
    if (along <= 0) return std::nullopt;
    float maxDistance = (camera->farClipPlane - camera->nearClipPlane) / along;
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        if (!counts(c, kAllLayers)) continue;
        auto hit = c->raycast(ray, maxDistance);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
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
    for (Collider* c : colliders_)
        if (c->is2D() && counts(c, layerMask) && c->overlapsPoint2D(point)) return c;
    return nullptr;
}

std::vector<Collider*> Physics::overlapSphere(Vector3 center, float radius, LayerMask layerMask) const {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    for (Collider* c : colliders_)
        if (!c->is2D() && counts(c, layerMask) && c->overlapsSphere(center, radius)) out.push_back(c);
    return out;
}

}  // namespace engine
