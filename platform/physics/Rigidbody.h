#pragma once
// A body the physics service moves: gravity, forces and torques are integrated at each
// physics sub-step, and a non-trigger collider on the same object bounces and slides on the
// non-trigger colliders of objects without a moving body (the track, the floor). Bodies do
// not collide with each other. A kinematic body is left where transforms and tweens put it;
// its colliders then act as obstacles.
//
// Velocities are in world units per second; angular velocity in radians per second about
// world axes. Forces added between steps act during the next physics step.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

class Physics;
class Collider;

enum class ForceMode {
    Force,           // mass-scaled, spread over the next step
    Acceleration,    // like Force, ignoring mass
    Impulse,         // mass-scaled, at once
    VelocityChange,  // at once, ignoring mass
};

class Rigidbody : public Component {
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;
    float angularDrag = 0.05f;
    Vector3 velocity;
    Vector3 angularVelocity;

    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // FORCE in the object's local axes.
    void addRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // FORCE at CENTRE, falling off linearly to nothing at RADIUS (no fall-off when RADIUS is
    // not positive), pushing away from the centre moved down by UPWARDSMODIFIER, so a
    // positive modifier lifts what it throws. A body at the centre is pushed straight up.
    void addExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // A body that has lain still on an obstacle for half a second sleeps: it costs nothing
    // until a force, a velocity, a move by its transform or a change of colliders wakes it.
    bool isSleeping() const { return asleep_; }
    void wakeUp() { pushed_ = true; }

    void onEnable() final;
    void onDisable() final;

    static void describe(TypeBuilder<Rigidbody>& b) {
        b.name("Rigidbody")
            .field("mass", &Rigidbody::mass)
            .field("useGravity", &Rigidbody::useGravity)
            .field("isKinematic", &Rigidbody::isKinematic)
            .field("drag", &Rigidbody::drag)
            .field("angularDrag", &Rigidbody::angularDrag)
            .field("velocity", &Rigidbody::velocity)
            .field("angularVelocity", &Rigidbody::angularVelocity);
    }

private:
    friend class Physics;
    float inverseMass() const { return mass > 0 ? 1 / mass : 0; }

    Physics* registeredWith_ = nullptr;
    // Accumulated until the next step: accelerations spread over it, velocity changes at
    // once. Torques wait for the step, where the inertia of the current pose is known.
    Vector3 acceleration_, velocityKick_;
    Vector3 torque_, angularAcceleration_, torqueImpulse_, angularKick_;
    // The collider that collides, looked up again when the set of colliders changes.
    Collider* collider_ = nullptr;
    uint64_t colliderGeneration_ = 0;
    Vector3 inverseInertia_;  // about the local axes, per unit of inverse mass
    float restTime_ = 0;
    bool asleep_ = false, pushed_ = false;
    bool kinematicWhenSorted_ = false;  // isKinematic when the colliders were last sorted
    Vector3 restPosition_;
    uint64_t sleepGeneration_ = 0;
};

}  // namespace engine
