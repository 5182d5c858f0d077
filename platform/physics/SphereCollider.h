#pragma once
// A sphere around a point in its object's local space; the radius scales with the largest
// axis of the object's scale.
#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    bool is2D() const override { return false; }
    bool overlapsSphere(Vector3 sphereCenter, float sphereRadius) const override;
    Vector3 worldCenter() const;
    float worldRadius() const;

    static void describe(TypeBuilder<SphereCollider>& b) {
        b.name("SphereCollider")
            .field("isTrigger", &Collider::isTrigger)
            .field("bounciness", &Collider::bounciness)
            .field("friction", &Collider::friction)
            .field("center", &SphereCollider::center)
            .field("radius", &SphereCollider::radius);
    }

protected:
    std::optional<RaycastHit> castShape(const Ray& ray, float maxDistance) const override;
};

}  // namespace engine
