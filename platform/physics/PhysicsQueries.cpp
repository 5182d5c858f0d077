// The physics service's queries: 3D ray casts and sphere overlaps over the 3D colliders, and
// point queries, 2D ray casts and the crossings picking weighs over the 2D grid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Shape2D.h"

namespace engine {

// A registered collider may still be on an object whose deactivation is under way.
bool Physics::counts(const Collider* c, LayerMask mask) const {
    // live() has to come first: it rejects a collider without an object, so layer() is never read
    // through a null pointer.
    return live(c) && (mask & layerBit(c->gameObject()->layer())) != 0;
}

// Tests each 3D collider in turn and keeps the nearest hit. The comparison is strict, so of two
// hits at the same distance the collider earlier in colliders_ wins.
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
    // Stable, so hits at equal distances stay in the order of colliders_, and the first one agrees
    // with what raycast picks.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

Collider* Physics::overlapPoint2D(Vector2 point, LayerMask layerMask) const {
    // Places colliders added or moved since the last refresh; without it the grid would answer
    // from their old shapes.
    world2D_.refresh();
    Collider* best = nullptr;
    world2D_.visit(point, point, [&](World2D::Entry& e) {
        // The lowest enableOrder_ wins whatever order the grid visits in. With a best of order 3,
        // an entry of order 7 leaves here, before the costlier shape test.
        if (best && best->enableOrder_ < e.collider->enableOrder_) return;
        if (counts(e.collider, layerMask) && e.shape.contains(point)) best = e.collider;
    });
    return best;
}

Collider* Physics::overlapPointNewest2D(Vector2 point, LayerMask layerMask) const {
    world2D_.refresh();
    Collider* best = nullptr;
    world2D_.visit(point, point, [&](World2D::Entry& e) {
        // The mirror of overlapPoint2D: the highest enableOrder_ wins, so a best of order 7 turns
        // away an entry of order 3.
        if (best && best->enableOrder_ > e.collider->enableOrder_) return;
        if (counts(e.collider, layerMask) && e.shape.contains(point)) best = e.collider;
    });
    return best;
}

std::vector<Collider*> Physics::overlapPointAll2D(Vector2 point, LayerMask layerMask) const {
    world2D_.refresh();
    std::vector<Collider*> out;
    world2D_.visit(point, point, [&](World2D::Entry& e) {
        if (counts(e.collider, layerMask) && e.shape.contains(point)) out.push_back(e.collider);
    });
    // Sorted from earliest to latest enabled, so the result does not depend on how the grid is
    // walked.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->enableOrder_ < b->enableOrder_; });
    return out;
}

std::optional<RaycastHit2D> Physics::raycast2D(Vector2 origin, Vector2 direction, float distance,
                                               LayerMask layerMask) const {
    float length = direction.length();
    // Written as negated comparisons so that NaN fails them too, along with a negative distance.
    if (!(distance >= 0) || !(length >= 0)) return std::nullopt;
    // A ray of no length becomes a point query, with a zero normal and distance 0. This must come
    // before the division by length below.
    if (length == 0 || distance == 0) {
        Collider* c = overlapPoint2D(origin, layerMask);
        if (!c) return std::nullopt;
        return RaycastHit2D{c, origin, {}, 0};
    }
    world2D_.refresh();
    // castShape wants a unit direction. For direction (3, 4) the length is 5 and dir is (0.6,
    // 0.8), so a distance of 10 ends at origin + (6, 8).
    Vector2 dir = direction * (1 / length);
    Vector2 end = origin + dir * distance;
    Vector2 lo{std::min(origin.x, end.x), std::min(origin.y, end.y)};
    Vector2 hi{std::max(origin.x, end.x), std::max(origin.y, end.y)};
    std::optional<RaycastHit2D> best;
    world2D_.visit(lo, hi, [&](World2D::Entry& e) {
        if (!counts(e.collider, layerMask)) return;
        auto cast = castShape(e.shape, origin, dir, distance);
        if (!cast) return;
        // The nearer hit wins, and at equal distance the lower enableOrder_: hits at 2.0 from
        // orders 5 and 3 leave order 3, whichever is visited first.
        if (best && (best->distance < cast->distance ||
                     (best->distance == cast->distance && best->collider->enableOrder_ < e.collider->enableOrder_)))
            return;
        best = RaycastHit2D{e.collider, origin + dir * cast->distance, cast->normal, cast->distance};
    });
    return best;
}

// The returned list is the member crossings_, which the next call overwrites; a caller that needs
// it longer must copy it.
const std::vector<RaycastHit>& Physics::crossings2D(const Ray& ray, float maxDistance, LayerMask layerMask) const {
    world2D_.refresh();
    std::vector<std::pair<uint64_t, RaycastHit>>& found = crossingsFound_;
    found.clear();
    // The part of the ray within reach, seen along z: every crossing lies over it.
    Vector3 end = ray.point(maxDistance);
    Vector2 lo{std::min(ray.origin.x, end.x), std::min(ray.origin.y, end.y)};
    Vector2 hi{std::max(ray.origin.x, end.x), std::max(ray.origin.y, end.y)};
    // With an infinite reach, a zero direction component times infinity is NaN: a ray along z
    // would get NaN for both x and y of its end. The whole plane is searched instead.
    if (!std::isfinite(maxDistance)) {
        lo = {-kInfinity, -kInfinity};
        hi = {kInfinity, kInfinity};
    }
    world2D_.visit(lo, hi, [&](World2D::Entry& e) {
        if (!counts(e.collider, layerMask)) return;
        if (auto hit = e.collider->raycast(ray, maxDistance)) found.emplace_back(e.collider->enableOrder_, *hit);
    });
    // Ordered by when the colliders were enabled, not by distance; each hit carries its
    // enableOrder_ beside it only for this sort.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    crossings_.clear();
    for (auto& f : found) crossings_.push_back(f.second);
    return crossings_;
}

std::vector<Collider*> Physics::overlapSphere(Vector3 center, float radius, LayerMask layerMask) const {
    std::vector<Collider*> out;
    // A negative or NaN radius finds nothing, while zero still goes on to the colliders' own
    // tests.
    if (!(radius >= 0)) return out;
    for (Collider* c : colliders_)
        if (!c->is2D() && counts(c, layerMask) && c->overlapsSphere(center, radius)) out.push_back(c);
    return out;
}

}  // namespace engine
