#pragma once
// A box in its object's local space: position, rotation and scale of the object (and its
// parents) apply.
#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::one();

    bool is2D() const override { return false; }
    bool overlapsSphere(Vector3 sphereCenter, float radius) const override;

    static void describe(TypeBuilder<BoxCollider>& b) {
        b.name("BoxCollider")
            .field("isTrigger", &Collider::isTrigger)
            .field("bounciness", &Collider::bounciness)
            .field("friction", &Collider::friction)
            .field("center", &BoxCollider::center)
            .field("size", &BoxCollider::size);
    }

protected:
    std::optional<RaycastHit> castShape(const Ray& ray, float maxDistance) const override;
};

}  // namespace engine
