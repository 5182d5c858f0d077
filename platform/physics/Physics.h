#pragma once
// The physics service: keeps the enabled colliders of active objects, answers ray casts and
// point queries, and picks the object under the pointer.
//
// Order: colliders are kept in the order they were enabled (re-enabling moves one to the
// end). Queries that return one collider among equals (overlapPoint2D, ties in distance)
// return the earliest enabled; lists come in that order, ray hits sorted by distance.
//
// The 3D queries (raycast, raycastAll, overlapSphere) see 3D colliders only and the 2D query
// sees 2D colliders only; picking sees both. Triggers count everywhere.
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Ray.h"

namespace engine {

class Engine;
class GameObject;

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Once per frame, before pointer routing: where rigid bodies move and trigger contacts
    // are found and reported.
    void step(float deltaTime);

    // The object whose collider is under the screen point through the main camera: the
    // nearest hit of the camera's ray within its clip range, 3D shapes and 2D shapes (where
    // the ray crosses their plane) alike. Nothing without a main camera.
    GameObject* pick(Vector2 screenPoint);
    std::optional<RaycastHit> pointerHit(Vector2 screenPoint) const;

    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                      LayerMask layerMask = kAllLayers) const;
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       LayerMask layerMask = kAllLayers) const;
    // The first 2D collider containing the world point.
    Collider* overlapPoint2D(Vector2 point, LayerMask layerMask = kAllLayers) const;
    // Every 3D collider with a part within RADIUS of CENTER.
    std::vector<Collider*> overlapSphere(Vector3 center, float radius, LayerMask layerMask = kAllLayers) const;

    const std::vector<Collider*>& colliders() const { return colliders_; }

private:
    friend class Collider;
    void add(Collider* c);
    void remove(Collider* c);
    bool counts(const Collider* c, LayerMask mask) const;

    Engine& engine_;
    std::vector<Collider*> colliders_;
};

}  // namespace engine
