// Four bodies at a time, one in each lane: the pieces of a burst lying on the track. Their
// poses' sub-step, and the contacts of boxes or balls alone on one box along the world's
// axes, worked out by the same rules as one body alone (BodyRules.h) and agreeing with it to
// the bit (tests/platform/physics/ContactLanesTest.cpp).
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/physics/BodyRules.h"
#include "platform/physics/Lanes.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

bool Physics::fitsLanes(const Motion& m) const {
    const Proxy& ob = obstacles_[m.near];
    if (!ob.aligned || ob.object == m.object || !layersTouch(m.layer, ob.layer)) return false;
    // The only obstacle within its reach: the next one starts beyond it.
    size_t next = m.near + 1;
    return next == obstacles_.size() ||
           coord(obstacles_[next].shape.lo, obstacleAxis_) > coord(m.p, obstacleAxis_) + m.reach;
}

// Four bodies' poses moved at once. A Motion holds p, v, w and q as thirteen floats in a row:
// three blocks of four are turned into lanes by transposing, the last float one by one.
void Physics::advanceLanes(Motion* m, float h) {
    using lanes::Lane;
    static_assert(offsetof(Motion, v) == offsetof(Motion, p) + 12 && offsetof(Motion, w) == offsetof(Motion, p) + 24 &&
                  offsetof(Motion, q) == offsetof(Motion, p) + 36 && sizeof(Quaternion) == 16);
    auto at = [&](int k, int block) { return reinterpret_cast<char*>(&m[k]) + offsetof(Motion, p) + 16 * block; };
    auto transpose = [](Lane (&r)[4]) {
        Lane t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5), t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
        Lane t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5), t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
        r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    };
    Lane block[3][4];  // block[b][j]: float 4b + j of the thirteen, for the four bodies
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < lanes::kWidth; ++k) std::memcpy(&block[b][k], at(k, b), sizeof(Lane));
        transpose(block[b]);
    }
    Lane qw{m[0].q.w, m[1].q.w, m[2].q.w, m[3].q.w};
    Lane p[3] = {block[0][0], block[0][1], block[0][2]};
    Lane q[4] = {block[2][1], block[2][2], block[2][3], qw};
    advancePose(p, {block[0][3], block[1][0], block[1][1]}, {block[1][2], block[1][3], block[2][0]}, q, h);
    // Blocks 0 and 2 go back with the new p and q; v and w in them are unchanged.
    Lane out[2][4] = {{p[0], p[1], p[2], block[0][3]}, {block[2][0], q[0], q[1], q[2]}};
    for (int b = 0; b < 2; ++b) {
        transpose(out[b]);
        for (int k = 0; k < lanes::kWidth; ++k) std::memcpy(at(k, 2 * b), &out[b][k], sizeof(Lane));
    }
    for (int k = 0; k < lanes::kWidth; ++k) {
        m[k].q.w = q[3][k];
        m[k].placed = false;
    }
}

// collide() for up to four boxes, or four balls (SPHERE), each on one box along the world's
// axes: the same steps in the same order, each lane a body, every branch a pick between both
// outcomes.
void Physics::collideLanes(const uint32_t* which, int count, float h, bool sphere) {
    using namespace lanes;
    Motion* ms[kWidth];
    const Proxy* obs[kWidth];
    for (int k = 0; k < kWidth; ++k) {
        ms[k] = &motions_[which[std::min(k, count - 1)]];  // short groups repeat their last body
        obs[k] = &obstacles_[ms[k]->near];
    }
    auto body = [&](auto field) {
        Lane l;
        for (int k = 0; k < kWidth; ++k) l[k] = field(*ms[k]);
        return l;
    };
    // Mostly one obstacle (the track) under all four.
    const bool oneObstacle = obs[0] == obs[1] && obs[0] == obs[2] && obs[0] == obs[3];
    auto obstacle = [&](auto field) {
        if (oneObstacle) return splat(field(*obs[0]));
        Lane l;
        for (int k = 0; k < kWidth; ++k) l[k] = field(*obs[k]);
        return l;
    };
    auto bodyV3 = [&](auto field) {
        return V3{body([&](const Motion& m) { return field(m).x; }), body([&](const Motion& m) { return field(m).y; }),
                  body([&](const Motion& m) { return field(m).z; })};
    };
    const V3 ax[3] = {bodyV3([](const Motion& m) { return m.axis[0]; }), bodyV3([](const Motion& m) { return m.axis[1]; }),
                      bodyV3([](const Motion& m) { return m.axis[2]; })};
    const V3 inertia = bodyV3([](const Motion& m) { return m.invInertia; });
    const Lane invMass = body([](const Motion& m) { return m.invMass; });
    const V3 offset = bodyV3([](const Motion& m) { return m.offset; });
    V3 p = bodyV3([](const Motion& m) { return m.p; });
    V3 v = bodyV3([](const Motion& m) { return m.v; });
    V3 av = bodyV3([](const Motion& m) { return m.w; });
    const Lane wc[3] = {obstacle([](const Proxy& o) { return o.shape.center.x; }),
                        obstacle([](const Proxy& o) { return o.shape.center.y; }),
                        obstacle([](const Proxy& o) { return o.shape.center.z; })};
    const Lane wh[3] = {obstacle([](const Proxy& o) { return o.shape.half[0]; }),
                        obstacle([](const Proxy& o) { return o.shape.half[1]; }),
                        obstacle([](const Proxy& o) { return o.shape.half[2]; })};
    const Lane wlo[3] = {obstacle([](const Proxy& o) { return o.shape.lo.x; }), obstacle([](const Proxy& o) { return o.shape.lo.y; }),
                         obstacle([](const Proxy& o) { return o.shape.lo.z; })};
    const Lane whi[3] = {obstacle([](const Proxy& o) { return o.shape.hi.x; }), obstacle([](const Proxy& o) { return o.shape.hi.y; }),
                         obstacle([](const Proxy& o) { return o.shape.hi.z; })};
    const Lane zero = splat(0), one = splat(1);

    V3 centerV = p + (ax[0] * offset.x + ax[1] * offset.y + ax[2] * offset.z);
    const Lane center[3] = {centerV.x, centerV.y, centerV.z};
    // The contact: whether it touches, its normal, where it acts from the body's origin, how
    // deep, and how many corners touch (one for a ball).
    Mask touched, counted = Mask{};
    V3 n, r;
    Lane depth;
    if (sphere) {
        const Lane radius = body([](const Motion& m) { return m.radius; });
        // The box's point nearest the centre (closestPointOnBox along the world's axes).
        Lane d[3], off[3];
        for (int a = 0; a < 3; ++a) {
            d[a] = center[a] - wc[a];
            Lane c = choose(d[a] < -wh[a], -wh[a], choose(wh[a] < d[a], wh[a], d[a]));
            off[a] = center[a] - (wc[a] + c);
        }
        Lane dist = sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]);
        touched = ~(dist > radius);
        for (int a = 0; a < 3; ++a) touched &= (center[a] - radius <= whi[a]) & (wlo[a] <= center[a] + radius);
        // A centre inside the box leaves by the nearest face.
        Lane bestPen = splat(kInfinity);
        V3 inward{zero, zero, zero};
        for (int a = 0; a < 3; ++a) {
            Lane pen = wh[a] - abs(d[a]);
            Mask better = pen < bestPen;
            bestPen = choose(better, pen, bestPen);
            Lane side = choose(d[a] < zero, splat(-1), one);
            V3 axisN{splat(a == 0 ? 1.f : 0.f) * side, splat(a == 1 ? 1.f : 0.f) * side, splat(a == 2 ? 1.f : 0.f) * side};
            inward = choose(better, axisN, inward);
        }
        Mask apart = dist > splat(1e-6f);
        n = choose(apart, V3{off[0] / dist, off[1] / dist, off[2] / dist}, inward);
        depth = choose(apart, radius - dist, radius + bestPen);
        counted = touched & 1;
        r = centerV - n * radius - p;
    } else {
        const Lane half[3] = {body([](const Motion& m) { return m.half[0]; }), body([](const Motion& m) { return m.half[1]; }),
                              body([](const Motion& m) { return m.half[2]; })};
        // kw[a][j]: half extent j of the body along world axis a; ext[a]: the body's half size along it.
        Lane kw[3][3], ext[3];
        for (int a = 0; a < 3; ++a) {
            ext[a] = zero;
            for (int j = 0; j < 3; ++j) {
                Lane c = a == 0 ? ax[j].x : (a == 1 ? ax[j].y : ax[j].z);
                ext[a] += abs(c) * half[j];
                kw[a][j] = c * half[j];
            }
        }
        Mask live = Mask{} == Mask{};
        Lane loc[3], pen[3];
        for (int a = 0; a < 3; ++a) {
            live &= (center[a] - ext[a] <= whi[a]) & (wlo[a] <= center[a] + ext[a]);
            loc[a] = center[a] - wc[a];
            pen[a] = wh[a] + ext[a] - abs(loc[a]);
            live &= ~(pen[a] < zero);
        }
        // The axis of least penetration (the first of equals) and the two across it.
        Mask past0 = pen[1] < pen[0];
        Lane firstPen = choose(past0, pen[1], pen[0]);
        Mask is2 = pen[2] < firstPen, is1 = past0 & ~is2, is0 = ~past0 & ~is2;
        auto byAxis = [&](const Lane x[3], int shift) {  // x[(best + shift) % 3]
            return choose(is0, x[shift % 3], choose(is1, x[(1 + shift) % 3], x[(2 + shift) % 3]));
        };
        Lane bestPen = choose(is2, pen[2], firstPen);
        Lane locB = byAxis(loc, 0), loc1 = byAxis(loc, 1), loc2 = byAxis(loc, 2);
        Lane side = choose(locB < zero, splat(-1), one);
        n = {choose(is0, one, zero) * side, choose(is1, one, zero) * side, choose(is2, one, zero) * side};
        Lane kB[3], k1[3], k2[3];
        for (int j = 0; j < 3; ++j) {
            const Lane col[3] = {kw[0][j], kw[1][j], kw[2][j]};
            kB[j] = byAxis(col, 0);
            k1[j] = byAxis(col, 1);
            k2[j] = byAxis(col, 2);
        }
        Lane whB = byAxis(wh, 0), wide = byAxis(wh, 1), deep = byAxis(wh, 2);
        Lane ext1 = byAxis(ext, 1), ext2 = byAxis(ext, 2);
        Lane up[3] = {-side * kB[0], -side * kB[1], -side * kB[2]};
        Lane cd[8], u[8], t[8];
        cornerSums(up, whB - locB * side, cd);
        cornerSums(k1, loc1, u);
        cornerSums(k2, loc2, t);
        Lane thick = splat(2) * whB;
        Mask inFace = (bestPen <= thick) & (abs(loc1) + ext1 <= wide) & (abs(loc2) + ext2 <= deep);
        Mask on[8];
        Lane depthOver = zero;
        for (int c = 0; c < 8; ++c) {
            Mask below = cd[c] > zero;
            Mask over = below & (cd[c] <= thick) & (abs(u[c]) <= wide) & (abs(t[c]) <= deep);
            depthOver = max(depthOver, choose(over, cd[c], zero));
            on[c] = ((inFace & below) | (~inFace & over)) & live;
        }
        depth = choose(inFace, bestPen, depthOver);
        Mask bitSet[3] = {};
        for (int c = 0; c < 8; ++c) {
            counted -= on[c];
            for (int j = 0; j < 3; ++j)
                if (kCornerBits[j] & (1u << c)) bitSet[j] -= on[c];
        }
        touched = counted != Mask{};
        Lane countF = __builtin_convertvector(counted, Lane);
        Lane share = one / countF;
        r = centerV - p;
        for (int j = 0; j < 3; ++j) {
            Lane sign = __builtin_convertvector(bitSet[j] * 2 - counted, Lane);
            r = r + ax[j] * (sign * share * half[j]);
        }
    }

    const BodyOf<Lane, V3> self{ax, inertia, invMass, body([](const Motion& m) { return m.bounce; }),
                                body([](const Motion& m) { return m.friction; })};
    const ContactOf<Lane, V3, Mask> contact{touched, n, r, depth, counted >= Mask{} + 3,
                                            obstacle([](const Proxy& o) { return o.bounce; }),
                                            obstacle([](const Proxy& o) { return o.friction; })};
    V3 push = respond(self, contact, v, av);
    p = choose(touched, p + push, p);

    for (int k = 0; k < count; ++k) {
        Motion& m = *ms[k];
        Vector3 vk{v.x[k], v.y[k], v.z[k]}, wk{av.x[k], av.y[k], av.z[k]};
        settle(m.body->restTime_, touched[k] != 0, vk, wk, h);
        m.p = {p.x[k], p.y[k], p.z[k]};
        m.v = vk;
        m.w = wk;
    }
}

}  // namespace engine
