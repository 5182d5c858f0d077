/*
 * Ties colliders to the physics service and answers rays against one collider. Enabling registers
 * it; disabling or destruction unregisters it through the pointer the service set. A ray passes
 * the checks in raycast before castShape runs; for 2D shapes that finds the crossing with the
 * object's z plane and asks overlapsPoint2D, which places the shape anew.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Shape2D.h"

namespace engine {

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
GameObject* RaycastHit2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }

Collider::~Collider() {
    // Passing false drops the contacts without exit events; disabling passes true, which reports
    // them.
    if (registeredWith_) registeredWith_->remove(this, false);
}

bool Collider::inLayers(LayerMask mask) const { return (mask & layerBit(gameObject()->layer())) != 0; }

void Collider::onEnable() { engine().physics().add(this); }

void Collider::onDisable() {
    if (registeredWith_) registeredWith_->remove(this, true);
}

std::optional<RaycastHit> Collider::raycast(const Ray& ray, float maxDistance) const {
    // The negated comparison also refuses a NaN distance.
    if (!isActiveAndEnabled() || !(maxDistance >= 0) || ray.direction.sqrLength() < 0.5f) return std::nullopt;
    return castShape(ray, maxDistance);
}

std::optional<RaycastHit> Collider2D::castShape(const Ray& ray, float maxDistance) const {
    float planeZ = gameObject()->position().z;
    if (std::fabs(ray.direction.z) < 1e-8f) return std::nullopt;  // runs along the plane
    // With the plane at z 5, origin z 1 and direction z 0.5, t is 8.
    float t = (planeZ - ray.origin.z) / ray.direction.z;
    if (t < 0 || t > maxDistance) return std::nullopt;
    Vector3 p = ray.point(t);
    p.z = planeZ;
    if (!overlapsPoint2D({p.x, p.y})) return std::nullopt;
    return RaycastHit{const_cast<Collider2D*>(this), p, t, {0, 0, ray.direction.z > 0 ? -1.f : 1.f}};
}

}  // namespace engine

namespace engine {

bool Collider2D::overlapsPoint2D(Vector2 point) const {
    // One shape kept for every call: its points keep their storage, so a press's picking
    // makes no allocation.
    thread_local Shape2D shape;
    placeShape(shape);
    return shape.contains(point);
}

void Collider2D::reshaped() { engine().physics().reshape(this); }

}  // namespace engine
