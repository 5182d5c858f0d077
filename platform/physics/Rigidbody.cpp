/*
 * Collects pushes in separate accumulators by mode until the physics step takes them up, and ties
 * the body's registration to enabling and disabling. Relative and explosion forces both end in
 * addForce.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace engine {

// Pending pushes, sleep state and registration are left at their defaults, so a copy has to be
// enabled itself to join the service.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      drag(o.drag),
      angularDrag(o.angularDrag),
      velocity(o.velocity),
      angularVelocity(o.angularVelocity) {}

Rigidbody::~Rigidbody() {
    if (registeredWith_) registeredWith_->remove(this);
}

void Rigidbody::onEnable() { engine().physics().add(this); }

void Rigidbody::onDisable() {
    if (registeredWith_) registeredWith_->remove(this);
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    pushed_ = true;
    switch (mode) {
        // A mass of zero or less has inverse mass 0, so mass-scaled forces then add nothing.
        case ForceMode::Force: acceleration_ += force * inverseMass(); break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: velocityKick_ += force * inverseMass(); break;
        case ForceMode::VelocityChange: velocityKick_ += force; break;
    }
}

void Rigidbody::addRelativeForce(Vector3 force, ForceMode mode) {
    addForce(gameObject()->rotation() * force, mode);
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    pushed_ = true;
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse: torqueImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularKick_ += torque; break;
    }
}

void Rigidbody::addExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier, ForceMode mode) {
    Vector3 at = gameObject()->position();
    float dist = distance(at, centre);
    float falloff = 1;
    if (radius > 0) {
        if (dist > radius) return;
        // At distance 3 with radius 4, a quarter of the force is left.
        falloff = 1 - dist / radius;
    }
    // Only the direction uses the lowered centre; the fall-off above is measured from the real
    // one.
    Vector3 dir = (at - (centre - Vector3{0, upwardsModifier, 0})).normalized();
    if (dir.sqrLength() == 0) dir = Vector3::up();
    addForce(dir * (force * falloff), mode);
}

}  // namespace engine
