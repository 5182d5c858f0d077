#pragma once
// A rectangle in its object's local x/y, drawn into the world by the object's transform
// and seen along z.
#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vector2 offset;
    Vector2 size{1, 1};

    void placeShape(Shape2D& out) const override;

    static void describe(TypeBuilder<BoxCollider2D>& b) {
        b.name("BoxCollider2D")
            .field("isTrigger", &Collider::isTrigger)
            .field("offset", &BoxCollider2D::offset)
            .field("size", &BoxCollider2D::size);
    }
};

}  // namespace engine
