/*
 * Derives bounds, slack and flatness for a polygon or circle, then answers point, overlap and ray
 * tests on it. The shape's fields are set first and finish() has to run before a test, since the
 * tests rely on what it works out. Both free functions lean on contains(): shapesOverlap() for one
 * shape lying inside the other, castShape() for a ray that starts inside. Edge loops pair a corner
 * with the one before it, starting from the last, which closes the outline.
 */
#include "platform/physics/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ShapePoints::resize(size_t n) {
    if (n > kInPlace) {
        // The old size_ tells where the points are now, so it is updated last. Going from 3 to 10
        // points copies the three to the heap before making room for the rest.
        if (size_ <= kInPlace) more_.assign(inPlace_, inPlace_ + size_);
        more_.resize(n);
    } else if (size_ > kInPlace) {
        // Coming back under the limit needs a copy, because begin() will pick inPlace_ as soon as
        // size_ is small.
        std::copy_n(more_.begin(), n, inPlace_);
    }
    size_ = n;
}

namespace {

float dot2(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float cross2(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Squared distance from P to the segment A-B.
float segmentDistanceSq(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a, ap = p - a;
    float len = dot2(ab, ab);
    // Held to 0..1, so past an end the end itself is nearest: for A (0,0), B (4,0) and P (6,1),
    // 24/16 becomes 1 and the result is 4 + 1 = 5. Equal ends take t = 0 instead of dividing by
    // zero.
    float t = len > 0 ? std::clamp(dot2(ap, ab) / len, 0.f, 1.f) : 0.f;
    Vector2 d = ap - ab * t;
    return dot2(d, d);
}

bool segmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d, float slack) {
    // The signs tell on which side of one segment the ends of the other lie; a proper crossing
    // needs opposite sides both ways.
    float d1 = cross2(b - a, c - a), d2 = cross2(b - a, d - a);
    float d3 = cross2(d - c, a - c), d4 = cross2(d - c, b - c);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // Touching or collinear: an end lies on the other segment.
    float s2 = slack * slack;
    return segmentDistanceSq(c, a, b) <= s2 || segmentDistanceSq(d, a, b) <= s2 || segmentDistanceSq(a, c, d) <= s2 ||
           segmentDistanceSq(b, c, d) <= s2;
}

}  // namespace

void Shape2D::finish() {
    if (circle) {
        radius = std::fabs(radius);
        // Rounding error grows with size, so the slack does too: radius 50 gives 0.0005.
        slack = 1e-5f * std::max(1.f, radius);
        float reach = radius + slack;
        lo = {center.x - reach, center.y - reach};
        hi = {center.x + reach, center.y + reach};
        flat = false;
        return;
    }
    if (points.empty()) {
        lo = hi = center;
        // Flat also keeps the tests away from points.size() - 1 and points[0], which need at least
        // one corner.
        flat = true;
        return;
    }
    lo = hi = points[0];
    for (Vector2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Vector2 extent = hi - lo;
    float size = std::max(extent.x, extent.y);
    slack = 1e-5f * std::max(1.f, size);
    // Seen edge-on, every corner lies on one line: the fan of triangles from the first corner
    // has no area.
    float area = 0;
    // Sums twice the triangle areas. Absolute values keep the parts of a concave outline from
    // cancelling out.
    for (size_t i = 1; i + 1 < points.size(); ++i) area += std::fabs(cross2(points[i] - points[0], points[i + 1] - points[0]));
    flat = points.size() < 3 || area <= 1e-6f * size * size;
    lo = {lo.x - slack, lo.y - slack};
    hi = {hi.x + slack, hi.y + slack};
}

bool Shape2D::contains(Vector2 p) const {
    if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) return false;
    if (circle) {
        Vector2 d = p - center;
        float r = radius + slack;
        return dot2(d, d) <= r * r;
    }
    if (flat) return false;
    // Even-odd crossings of a ray towards +x, after the edges themselves.
    bool inside = false;
    const float s2 = slack * slack;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        Vector2 a = points[j], b = points[i];
        if (segmentDistanceSq(p, a, b) <= s2) return true;
        // Counting one end as above and the other as not makes a corner at P's height count once
        // for the two edges that pass through it. Level edges are skipped, so the division below
        // never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y)) {
            float x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

bool shapesOverlap(const Shape2D& a, const Shape2D& b) {
    if (a.flat || b.flat || !boundsOverlap(a, b)) return false;
    if (a.circle && b.circle) {
        Vector2 d = a.center - b.center;
        float r = a.radius + b.radius + std::max(a.slack, b.slack);
        return dot2(d, d) <= r * r;
    }
    if (a.circle || b.circle) {
        const Shape2D& c = a.circle ? a : b;
        const Shape2D& p = a.circle ? b : a;
        // Catches a circle deep inside the polygon, out of reach of its edges. A polygon inside
        // the circle is found by the edge loop.
        if (p.contains(c.center)) return true;
        float r = c.radius + std::max(c.slack, p.slack);
        for (size_t i = 0, j = p.points.size() - 1; i < p.points.size(); j = i++)
            if (segmentDistanceSq(c.center, p.points[j], p.points[i]) <= r * r) return true;
        return false;
    }
    float slack = std::max(a.slack, b.slack);
    for (size_t i = 0, j = a.points.size() - 1; i < a.points.size(); j = i++)
        for (size_t k = 0, l = b.points.size() - 1; k < b.points.size(); l = k++)
            if (segmentsCross(a.points[j], a.points[i], b.points[l], b.points[k], slack)) return true;
    // No edges cross: one lies wholly inside the other, or they are apart.
    return a.contains(b.points[0]) || b.contains(a.points[0]);
}

std::optional<Cast2D> castShape(const Shape2D& s, Vector2 origin, Vector2 direction, float maxDistance) {
    if (s.flat) return std::nullopt;
    // Comes before the distance check, so a cast of length 0 still reports a shape around its
    // origin.
    if (s.contains(origin)) return Cast2D{0, {}};
    if (!(maxDistance > 0) || dot2(direction, direction) < 0.5f) return std::nullopt;
    std::optional<Cast2D> best;
    if (s.circle) {
        Vector2 m = origin - s.center;
        // With a unit direction the hit solves t² + 2bt + c = 0. From (-5,0) along (1,0) to a unit
        // circle at the origin: b = -5, c = 24, disc = 1, t = 4.
        float b = dot2(m, direction), c = dot2(m, m) - s.radius * s.radius;
        float disc = b * b - c;
        if (disc < 0) return std::nullopt;
        float t = -b - std::sqrt(disc);
        if (t < 0 || t > maxDistance) return std::nullopt;
        Vector2 at = origin + direction * t;
        Vector2 n = at - s.center;
        float len = n.length();
        return Cast2D{t, len > 0 ? n * (1 / len) : Vector2{-direction.x, -direction.y}};
    }
    for (size_t i = 0, j = s.points.size() - 1; i < s.points.size(); j = i++) {
        Vector2 a = s.points[j], edge = s.points[i] - a;
        float denom = cross2(direction, edge);
        if (std::fabs(denom) < 1e-12f) continue;  // runs along the edge: its ends meet the neighbours
        Vector2 ao = a - origin;
        // Solves origin + direction * t = a + edge * u; u within 0..1 means the hit lies between
        // the edge's ends.
        float t = cross2(ao, edge) / denom, u = cross2(ao, direction) / denom;
        if (t < 0 || t > maxDistance || u < 0 || u > 1) continue;
        if (best && best->distance <= t) continue;
        Vector2 n{edge.y, -edge.x};
        // The corners may run either way round, so the normal is turned against the ray.
        if (dot2(n, direction) > 0) n = n * -1;
        best = Cast2D{t, n * (1 / n.length())};
    }
    return best;
}

}  // namespace engine
