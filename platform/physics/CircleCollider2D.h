#pragma once
// A circle around a point in its object's local x/y; the radius scales with the larger of
// the object's x and y scale.
#include "platform/physics/Collider.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    Vector2 offset;
    float radius = 0.5f;

    void placeShape(Shape2D& out) const override;

    static void describe(TypeBuilder<CircleCollider2D>& b) {
        b.name("CircleCollider2D")
            .field("isTrigger", &Collider::isTrigger)
            .field("offset", &CircleCollider2D::offset)
            .field("radius", &CircleCollider2D::radius);
    }
};

}  // namespace engine
