/*
 * Finds the object under a screen point by casting one camera ray through both kinds of collider.
 * Flat ones are ranked by how they are drawn and solid ones by distance, then the two winners are
 * compared by distance.
 */
#include "platform/input/Picking.h"

#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {

struct DrawRank {
    int layer = 0, order = 0;
    // Layer decides before order: layer 1, order 0 ranks above layer 0, order 50.
    bool operator<(const DrawRank& o) const { return std::tie(layer, order) < std::tie(o.layer, o.order); }
};

// How the collider's object is drawn: its own renderer, else the top-most below it.
DrawRank drawRankOf(const GameObject* o) {
    // An enabled renderer on the object itself settles the rank, even if a child is drawn higher.
    if (const auto* own = o->getComponent<SpriteRenderer>(); own && own->enabled()) return {own->sortingLayer, own->sortingOrder};
    std::optional<DrawRank> top;
    o->forEachComponentInChildren<SpriteRenderer>([&](const SpriteRenderer* r) {
        if (!r->enabled()) return;
        DrawRank rank{r->sortingLayer, r->sortingOrder};
        if (!top || *top < rank) top = rank;
    });
    return top.value_or(DrawRank{});
}

}  // namespace

std::optional<RaycastHit> pickHit(Engine& engine, Vector2 screenPoint) {
    Camera* camera = Camera::main(engine);
    if (!camera) return std::nullopt;
    Ray ray = camera->screenPointToRay(screenPoint);
    float along = dot(ray.direction, camera->forward());
    if (along <= 0) return std::nullopt;
    // Clip planes are measured along the camera's forward axis, so a slanted ray needs more
    // length: a depth of 100 with along 0.5 gives 200.
    float maxDistance = (camera->farClipPlane - camera->nearClipPlane) / along;
    Physics& physics = engine.physics();

    // Crossings come earliest enabled first, so keeping the first of equals keeps that rule.
    std::optional<RaycastHit> flat;
    DrawRank flatRank;
    for (const RaycastHit& hit : physics.crossings2D(ray, maxDistance)) {
        DrawRank rank = drawRankOf(hit.collider->gameObject());
        // A higher rank wins at any distance; distance only splits equal ranks.
        if (!flat || flatRank < rank || (!(rank < flatRank) && hit.distance < flat->distance)) {
            flat = hit;
            flatRank = rank;
        }
    }
    std::optional<RaycastHit> solid = physics.raycast(ray, maxDistance);
    // At equal distance the flat hit wins.
    if (flat && solid) return solid->distance < flat->distance ? solid : flat;
    return flat ? flat : solid;
}

GameObject* pickObject(Engine& engine, Vector2 screenPoint) {
    auto hit = pickHit(engine, screenPoint);
    return hit ? hit->gameObject() : nullptr;
}

}  // namespace engine
