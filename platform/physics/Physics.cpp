#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace engine {

Physics::Physics(Engine& engine) : engine_(engine) {}

Physics::~Physics() {
    for (Collider* c : colliders_) c->registeredWith_ = nullptr;
}

void Physics::add(Collider* c) {
    if (c->registeredWith_ == this) remove(c);
    c->registeredWith_ = this;
    colliders_.push_back(c);
}

void Physics::remove(Collider* c) {
    std::erase(colliders_, c);
    c->registeredWith_ = nullptr;
}

void Physics::step(float /*deltaTime*/) {}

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
