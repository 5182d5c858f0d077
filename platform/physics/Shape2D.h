#pragma once
// A 2D collider placed in world x/y: a polygon (its corners in order, concave or not) or a
// circle, with its bounds. Every 2D test (point queries, ray casts, trigger overlaps, the
// colliders' own overlapsPoint2D) goes through these, so they all agree. Edges count as
// inside; a polygon seen edge-on (no area left in x/y) contains and touches nothing.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// A polygon's corners: up to eight in place (boxes and most polygons), so placing a shape
// allocates nothing; more go to the heap.
class ShapePoints {
public:
    static constexpr size_t kInPlace = 8;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Keeps the first min(size, N) points.
    void resize(size_t n);
    void clear() { resize(0); }
    Vector2* begin() { return size_ <= kInPlace ? inPlace_ : more_.data(); }
    Vector2* end() { return begin() + size_; }
    const Vector2* begin() const { return size_ <= kInPlace ? inPlace_ : more_.data(); }
    const Vector2* end() const { return begin() + size_; }
    Vector2& operator[](size_t i) { return begin()[i]; }
    const Vector2& operator[](size_t i) const { return begin()[i]; }

private:
    Vector2 inPlace_[kInPlace];
    std::vector<Vector2> more_;  // holds them all when there are more than kInPlace
    size_t size_ = 0;
};

struct Shape2D {
    bool circle = false;
    bool flat = false;  // a polygon with no area
    Vector2 center;     // circle
    float radius = 0;
    ShapePoints points;  // polygon
    Vector2 lo, hi;               // bounds, grown by the slack
    float slack = 0;              // how far outside an edge still counts as on it

    // Works out bounds, flatness and slack once the points or the circle are set.
    void finish();
    bool contains(Vector2 p) const;
};

inline bool boundsOverlap(const Shape2D& a, const Shape2D& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
}

// Touching counts as overlapping.
bool shapesOverlap(const Shape2D& a, const Shape2D& b);

struct Cast2D {
    float distance;
    Vector2 normal;  // facing the ray; zero for a ray that starts inside
};

// Where the ray from ORIGIN along the unit DIRECTION first meets the shape within
// MAXDISTANCE; a ray that starts inside meets it at distance 0.
std::optional<Cast2D> castShape(const Shape2D& s, Vector2 origin, Vector2 direction, float maxDistance);

}  // namespace engine
