// A moving body's contacts with the obstacles, one body at a time: which obstacles it may
// meet, where it touches each, and the response (BodyRules.h). Bodies alone on one box along
// the world's axes go four at a time instead (PhysicsLanes.cpp), by the same rules.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/physics/BodyRules.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldShape.h"

namespace engine {

size_t Physics::firstObstacleNear(Vector3 p, float reach) const {
    Vector3 ball{reach, reach, reach};
    Vector3 lo = p - ball, hi = p + ball;
    float rangeLo = coord(lo, obstacleAxis_), rangeHi = coord(hi, obstacleAxis_);
    size_t i = static_cast<size_t>(
        std::lower_bound(obstacleReach_.begin(), obstacleReach_.end(), rangeLo) - obstacleReach_.begin());
    for (; i < obstacles_.size(); ++i) {
        const WorldShape& o = obstacles_[i].shape;
        if (coord(o.lo, obstacleAxis_) > rangeHi) break;
        if (boundsOverlap(lo, hi, o)) return i;
    }
    return obstacles_.size();
}

void Physics::collide(Rigidbody& b, Motion& m, float h, size_t first) {
    // Worked on in locals, which stores to the body cannot alias.
    m.place();
    const Vector3 ax[3] = {m.axis[0], m.axis[1], m.axis[2]};
    const float half[3] = {m.half[0], m.half[1], m.half[2]};
    const Vector3 inertia = m.invInertia;
    const float invMass = m.invMass, radius = m.radius;
    const bool sphere = m.sphere;
    Vector3 p = m.p, v = m.v, av = m.w;

    // The search range and the bounds stay those of the body's place at the start of the
    // sub-step: pushes out of one obstacle do not change which others it meets.
    float rangeHi = coord(p, obstacleAxis_) + m.reach;
    Vector3 center = p;
    if (m.offset != Vector3{}) center += ax[0] * m.offset.x + ax[1] * m.offset.y + ax[2] * m.offset.z;
    Vector3 extent;
    if (sphere) {
        extent = {radius, radius, radius};
    } else {
        for (int j = 0; j < 3; ++j) {
            extent.x += std::fabs(ax[j].x) * half[j];
            extent.y += std::fabs(ax[j].y) * half[j];
            extent.z += std::fabs(ax[j].z) * half[j];
        }
    }
    Vector3 lo = center - extent, hi = center + extent;
    // The body's half extents along the world's axes: the same for every obstacle along them.
    // kw[a][j] is half extent j of the body along world axis a.
    float kw[3][3] = {};
    if (!sphere)
        for (int a = 0; a < 3; ++a)
            for (int j = 0; j < 3; ++j) kw[a][j] = coord(ax[j], a) * half[j];
    const float extentOf[3] = {extent.x, extent.y, extent.z};
    const BodyOf<float, Vector3> body{ax, inertia, invMass, m.bounce, m.friction};
    const GameObject* self = m.object;
    int layer = m.layer;
    bool touched = false;

    for (size_t i = first; i < obstacles_.size(); ++i) {
        const Proxy& ob = obstacles_[i];
        const WorldShape& w = ob.shape;
        if (coord(w.lo, obstacleAxis_) > rangeHi) break;
        if (!boundsOverlap(lo, hi, w) || !layersTouch(layer, ob.layer)) continue;
        if (ob.object == self) continue;

        int count = 0;
        Vector3 n, r;
        float depth = 0;
        if (!sphere && !w.sphere) {
            // The obstacle's face of least penetration; the body's corners below it touch.
            // Corners are measured by the projections of the body's half extents on the
            // obstacle's axes, so only the middle of the touching ones is ever placed.
            Vector3 d = center - w.center;
            float k[3][3];  // k[a][j]: half extent j of the body along the obstacle's axis a
            float loc[3];   // the body's centre along the obstacle's axes
            float ext[3];   // the body's half size along them
            if (ob.aligned) {
                for (int a = 0; a < 3; ++a) {
                    for (int j = 0; j < 3; ++j) k[a][j] = kw[a][j];
                    loc[a] = coord(d, a);
                    ext[a] = extentOf[a];
                }
            } else {
                for (int a = 0; a < 3; ++a) {
                    for (int j = 0; j < 3; ++j) k[a][j] = dot(w.axis[a], ax[j]) * half[j];
                    loc[a] = dot(d, w.axis[a]);
                    ext[a] = std::fabs(k[a][0]) + std::fabs(k[a][1]) + std::fabs(k[a][2]);
                }
            }
            // The axis of least penetration, the first of equals; none when one is apart.
            float pen[3];
            for (int a = 0; a < 3; ++a) pen[a] = w.half[a] + ext[a] - std::fabs(loc[a]);
            if ((pen[0] < 0) | (pen[1] < 0) | (pen[2] < 0)) continue;
            int best = pen[1] < pen[0] ? 1 : 0;
            best = pen[2] < pen[best] ? 2 : best;
            float bestPen = pen[best];
            float side = loc[best] < 0 ? -1.f : 1.f;
            n = w.axis[best] * side;
            int a1 = (best + 1) % 3, a2 = (best + 2) % 3;
            // Corner C takes half extent J with the sign of bit J of C. Its depth below the
            // face:
            float cd[8];
            float up[3] = {-side * k[best][0], -side * k[best][1], -side * k[best][2]};
            cornerSums(up, w.half[best] - loc[best] * side, cd);
            float thick = 2 * w.half[best], wide = w.half[a1], deep = w.half[a2];
            unsigned on = 0;  // bit C: corner C touches
            if ((bestPen <= thick) & (std::fabs(loc[a1]) + ext[a1] <= wide) & (std::fabs(loc[a2]) + ext[a2] <= deep)) {
                // The whole body lies within the face and no corner passes the far side: the
                // corners below the face touch, the deepest of them as deep as the body is.
                for (int c = 0; c < 8; ++c) on |= (cd[c] > 0 ? 1u : 0u) << c;
                depth = bestPen;
            } else {
                // Corners also need to be over the face: their place along its two axes.
                float u[8], t[8];
                cornerSums(k[a1], loc[a1], u);
                cornerSums(k[a2], loc[a2], t);
                for (int c = 0; c < 8; ++c) {
                    bool in = cd[c] > 0 && cd[c] <= thick && std::fabs(u[c]) <= wide && std::fabs(t[c]) <= deep;
                    on |= (in ? 1u : 0u) << c;
                    depth = std::max(depth, in ? cd[c] : 0.f);
                }
            }
            count = cornerCount(on);
            if (count == 0) continue;
            // Per body axis, the sum of the touching corners' signs: those with bit J of their
            // number set count +1, the others -1.
            float signs[3];
            for (int j = 0; j < 3; ++j) signs[j] = static_cast<float>(2 * cornerCount(on & kCornerBits[j]) - count);
            // The middle of the touching corners, from the body's origin.
            static constexpr float kShare[9] = {0, 1, 1.f / 2, 1.f / 3, 1.f / 4, 1.f / 5, 1.f / 6, 1.f / 7, 1.f / 8};
            float share = kShare[count];
            r = center - p + ax[0] * (signs[0] * share * half[0]) + ax[1] * (signs[1] * share * half[1]) +
                ax[2] * (signs[2] * share * half[2]);
        } else if (sphere && !w.sphere) {
            Vector3 near = closestPointOnBox(w, center);
            Vector3 off = center - near;
            float dist = off.length();
            if (dist > radius) continue;
            if (dist > 1e-6f) {
                n = off / dist;
                depth = radius - dist;
            } else {
                Vector3 d = center - w.center;
                float bestPen = kInfinity;
                for (int a = 0; a < 3; ++a) {
                    float along = dot(d, w.axis[a]);
                    float pen = w.half[a] - std::fabs(along);
                    if (pen < bestPen) {
                        bestPen = pen;
                        n = w.axis[a] * (along < 0 ? -1.f : 1.f);
                    }
                }
                depth = radius + bestPen;
            }
            count = 1;
            r = center - n * radius - p;
        } else {
            Vector3 near = sphere ? center : closestPointOnBox(m.shapeAt(center), w.center);
            float reach = w.radius + (sphere ? radius : 0);
            Vector3 off = near - w.center;
            float dist = off.length();
            if (dist >= reach) continue;
            n = dist > 1e-6f ? off / dist : (center - w.center).normalized();
            if (n.sqrLength() == 0) n = Vector3::up();
            depth = reach - dist;
            count = 1;
            r = (sphere ? center - n * radius : near) - p;
        }
        touched = true;
        // One contact at the middle of the touching corners: a flat face rests, an edge or a
        // corner tips the body over.
        Vector3 push = respond(body, ContactOf<float, Vector3, bool>{true, n, r, depth, count >= 3, ob.bounce, ob.friction},
                               v, av);
        p += push;
        center += push;
    }

    settle(b.restTime_, touched, v, av, h);
    m.p = p;
    m.v = v;
    m.w = av;
}

}  // namespace engine
