#pragma once
// Colliders: the shapes that ray casts, point queries and pointer picking find. A collider
// takes part while it is enabled on an active object; it joins the physics service when
// enabled and leaves it when disabled or destroyed.
//
// 3D colliders (BoxCollider, SphereCollider) live in the 3D world of raycast and
// overlapSphere. 2D colliders (BoxCollider2D, CircleCollider2D, PolygonCollider2D) are shapes
// in the x/y plane of their object's world z, placed by the object's whole world transform
// (position, rotation, scale) and seen along z; they answer the 2D queries and touch 2D
// triggers. Pointer picking sees both.
//
// A 2D collider follows its object (and every ancestor) whenever one moves. Its shape fields
// (offset, size, radius, points) and isTrigger are read at the first query or step after it
// is enabled (so fields set right after adding it count) and whenever its object moves; code
// that changes them later on an enabled collider calls reshaped().
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/physics/Ray.h"

namespace engine {

class Physics;
class Rigidbody;
class World2D;
struct Shape2D;

// One bit per layer (GameObject::layer(), 0..31); objects on other layers match no mask.
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < 32 ? LayerMask{1} << layer : 0; }
// What 2D queries see unless told otherwise: every layer but 2 ("Ignore Raycast").
constexpr LayerMask kDefaultRaycastLayers = ~layerBit(2);

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0;  // along the ray, world units
    Vector3 normal;      // of the surface hit, facing the ray's side
    GameObject* gameObject() const;
};

// A hit of a 2D ray cast: where in world x/y, and the surface normal there (zero when the
// ray starts inside the shape).
struct RaycastHit2D {
    Collider* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    GameObject* gameObject() const;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    // 3D colliders only: 0 is no bounce, 1 keeps all its speed. For bounciness and friction a
    // body's contact uses the mean of its collider's and the obstacle's.
    float bounciness = 0;
    float friction = 0.6f;

    Collider() = default;
    Collider(const Collider& o)
        : Component(o), isTrigger(o.isTrigger), bounciness(o.bounciness), friction(o.friction) {}
    ~Collider() override;

    virtual bool is2D() const = 0;
    bool inLayers(LayerMask mask) const;

    // The ray against this collider alone, whatever the others do (a button tests its own
    // shape). Nothing while the collider is disabled or its object inactive. A ray that
    // starts inside a 3D shape does not hit it; a 2D shape is hit where the ray crosses
    // its object's z plane.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity) const;

    // 3D shapes: whether any part lies within RADIUS of CENTER.
    virtual bool overlapsSphere(Vector3 /*center*/, float /*radius*/) const { return false; }
    // 2D shapes: whether the world x/y point lies inside (edges included).
    virtual bool overlapsPoint2D(Vector2 /*point*/) const { return false; }

    void onEnable() final;
    void onDisable() final;

protected:
    virtual std::optional<RaycastHit> castShape(const Ray& ray, float maxDistance) const = 0;

private:
    friend class Physics;
    friend class World2D;
    // The kind of shape, fixed by the collider's type; the physics service notes it when the
    // collider joins, so stepping needs no type checks.
    enum class Shape : uint8_t { Other, Box, Sphere, Flat };
    Physics* registeredWith_ = nullptr;
    Shape shape_ = Shape::Other;
    uint32_t physicsId_ = 0;  // names the collider in contact pairs, never reused
    // The body on the same object, looked up again when bodies or colliders come and go.
    Rigidbody* body_ = nullptr;
    uint64_t bodyGeneration_ = 0;
    bool carried_ = false;  // the collider a moving body collides with: met while moving it
    uint64_t enableOrder_ = 0;  // rises with every enabling: the earliest enabled is the lowest
    int32_t slot2D_ = -1;       // a 2D collider's entry in the 2D index
};

class Collider2D : public Collider {
public:
    bool is2D() const final { return true; }
    bool overlapsPoint2D(Vector2 point) const final;
    // The shape where the object is now, in world x/y.
    virtual void placeShape(Shape2D& out) const = 0;
    // Takes up changed shape fields or isTrigger while enabled.
    void reshaped();

protected:
    std::optional<RaycastHit> castShape(const Ray& ray, float maxDistance) const final;
};

}  // namespace engine
