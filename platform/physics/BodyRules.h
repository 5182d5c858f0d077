#pragma once
// The rules a moving body follows, written once for one body (floats) and for four at a time
// (lanes), so both paths round alike and give the same result to the bit: a sub-step of its
// pose, what a contact with an obstacle does to it, and coming to rest. Also the corner sums
// both paths' box tests are built on. Included by the physics service's files only; internal
// linkage, as in PhysicsRecords.h.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/Lanes.h"

namespace engine {

namespace {

// Corner C of a box takes half extent J with the sign of bit J of C: the corners with bit J
// set, as a set of eight bits.
constexpr unsigned kCornerBits[3] = {0xAA, 0xCC, 0xF0};

// The number of bits set in each byte, from a table: a target without a popcount instruction
// would make std::popcount a library call, which spills every float the contact holds.
struct BitCounts {
    uint8_t of[256];
    constexpr BitCounts() : of() {
        for (int i = 0; i < 256; ++i) of[i] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(i)));
    }
};
constexpr BitCounts kBitCounts;
inline int cornerCount(unsigned corners) { return kBitCounts.of[corners & 0xFF]; }

// BASE plus each corner's signed sum of the three values K; for a float and for lanes alike.
template <class F>
inline void cornerSums(const F k[3], F base, F out[8]) {
    F lo = base - k[1], hi = base + k[1];
    F pairs[4] = {lo - k[2], hi - k[2], lo + k[2], hi + k[2]};
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = pairs[i] - k[0];
        out[2 * i + 1] = pairs[i] + k[0];
    }
}

// Below this approach speed a contact does not bounce, so resting bodies settle.
constexpr float kBounceSpeed = 0.5f;
constexpr float kSlop = 0.002f;
constexpr float kPushOut = 0.8f;
constexpr float kRestSpeed = 0.05f;
constexpr float kRestDelay = 0.2f;

inline float root(float x) { return std::sqrt(x); }
inline lanes::Lane root(lanes::Lane x) { return lanes::sqrt(x); }

// One sub-step of H for a pose: P moves by V; Q turns by W (radians per second about the
// world's axes) and is renormalised. For a float and for lanes alike, so both round the same.
template <class F>
inline void advancePose(F (&p)[3], const F (&v)[3], const F (&w)[3], F (&q)[4], float h) {
    for (int i = 0; i < 3; ++i) p[i] = p[i] + v[i] * h;
    // The product (w, 0) * q with the terms of the zero part left out.
    F d[4] = {(w[0] * q[3] + w[1] * q[2]) - w[2] * q[1], (w[1] * q[3] - w[0] * q[2]) + w[2] * q[0],
              (w[0] * q[1] - w[1] * q[0]) + w[2] * q[3], (-(w[0] * q[0]) - w[1] * q[1]) - w[2] * q[2]};
    float half = h / 2;
    for (int i = 0; i < 4; ++i) q[i] = q[i] + d[i] * half;
    F inv = 1.f / root(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i) q[i] = q[i] * inv;
}

// The picks the contact rules make, for one body (a flag) and for lanes (a mask) alike.
inline float pick(bool m, float yes, float no) { return m ? yes : no; }
inline Vector3 pick(bool m, Vector3 yes, Vector3 no) { return m ? yes : no; }
inline lanes::Lane pick(lanes::Mask m, lanes::Lane yes, lanes::Lane no) { return lanes::choose(m, yes, no); }
inline lanes::V3 pick(lanes::Mask m, const lanes::V3& yes, const lanes::V3& no) { return lanes::choose(m, yes, no); }
inline float least(float a, float b) { return std::min(a, b); }
inline float most(float a, float b) { return std::max(a, b); }
inline lanes::Lane least(lanes::Lane a, lanes::Lane b) { return lanes::min(a, b); }
inline lanes::Lane most(lanes::Lane a, lanes::Lane b) { return lanes::max(a, b); }
inline bool anyOf(bool m) { return m; }
inline bool anyOf(lanes::Mask m) { return lanes::any(m); }

// A body's contact with one obstacle as the detection found it; F is a float for one body or
// lanes for four, V and M the matching vector and flag.
template <class F, class V, class M>
struct ContactOf {
    M touched;    // anything to do at all
    V n;          // out of the obstacle
    V r;          // where it acts, from the body's origin
    F depth;
    M flat;       // three or more corners touch: a face lies on the obstacle
    F bounce, friction;  // of the obstacle's surface
};

// The body's side of a contact: its axes, inverse inertia about them and inverse mass.
template <class F, class V>
struct BodyOf {
    const V* ax;
    V inertia;
    F invMass;
    F bounce, friction;
};

// The impulse along the unit DIR at R that changes the speed of that point along DIR by one,
// and the spin one unit of it adds.
template <class F, class V>
inline F impulsePerSpeed(const BodyOf<F, V>& b, const V& r, const V& dir, V& spinPerImpulse) {
    V rd = cross(r, dir);
    spinPerImpulse = b.ax[0] * (b.inertia.x * dot(b.ax[0], rd)) + b.ax[1] * (b.inertia.y * dot(b.ax[1], rd)) +
                     b.ax[2] * (b.inertia.z * dot(b.ax[2], rd));
    return 1.f / (b.invMass + dot(rd, spinPerImpulse));
}

// What one contact does to the body: an approach faster than kBounceSpeed bounces by the
// surfaces' mean bounciness, a slower one stops; friction (their mean) takes the slide, at
// most mu times the push; a face lying on the obstacle has its tipping spin damped, since the
// single middle contact would let it rock. Returns the push out of the obstacle, for where it
// touched. The one rule for a body alone and for four in lanes.
template <class F, class V, class M>
inline V respond(const BodyOf<F, V>& b, const ContactOf<F, V, M>& c, V& v, V& av) {
    const F zero{};
    F e = (b.bounce + c.bounce) / 2.f;
    e = pick(e < zero, zero, pick(zero + 1.f < e, zero + 1.f, e));
    F mu = most(zero, (b.friction + c.friction) / 2.f);
    F vn = dot(v + cross(av, c.r), c.n);
    M hit = c.touched & (vn < zero);
    if (anyOf(hit)) {
        F target = pick(vn < zero - kBounceSpeed, -e * vn, zero);
        V spin;
        F jn = (target - vn) * impulsePerSpeed(b, c.r, c.n, spin);
        V v1 = v + c.n * (jn * b.invMass);
        V av1 = av + spin * jn;
        V vp = v1 + cross(av1, c.r);
        V vt = vp - c.n * dot(vp, c.n);
        F slide = root(dot(vt, vt));
        M slides = slide > zero + 1e-6f;
        V tangent = vt * (1.f / slide);
        F jt = least(slide * impulsePerSpeed(b, c.r, tangent, spin), mu * jn);
        v1 = pick(slides, v1 - tangent * (jt * b.invMass), v1);
        av1 = pick(slides, av1 - spin * jt, av1);
        V about = c.n * dot(av1, c.n);
        av1 = pick(c.flat, about + (av1 - about) * (zero + 0.5f), av1);
        v = pick(hit, v1, v);
        av = pick(hit, av1, av);
    }
    return c.n * (most(zero, c.depth - kSlop) * kPushOut);
}

// A body touching something and barely moving for kRestDelay stops (V and W are zeroed);
// RESTTIME is how long it has been so.
inline void settle(float& restTime, bool touched, Vector3& v, Vector3& w, float h) {
    if (touched && v.sqrLength() < kRestSpeed * kRestSpeed && w.sqrLength() < kRestSpeed * kRestSpeed) {
        restTime += h;
        if (restTime > kRestDelay) v = w = Vector3{};
    } else {
        restTime = 0;
    }
}

}  // namespace

}  // namespace engine
