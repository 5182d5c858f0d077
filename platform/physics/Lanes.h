#pragma once
// Four floats worked on at once (one lane each), for the physics passes that treat several
// bodies alike. Built on the compiler's vector types: one SIMD instruction per operation where
// the target has them, four plain ones where it does not. Every operation rounds each lane
// exactly as the same operation on a float, so a body gets the same result in a lane as alone.
#include <cmath>
#include <cstdint>

namespace engine::lanes {

constexpr int kWidth = 4;
using Lane = float __attribute__((vector_size(16)));
using Mask = int32_t __attribute__((vector_size(16)));  // all bits set in a lane that holds

inline Lane splat(float f) { return Lane{f, f, f, f}; }
// M holds all bits set or none in each lane, as comparisons give: a pick is three bit
// operations.
inline Lane choose(Mask m, Lane yes, Lane no) {
    return reinterpret_cast<Lane>((m & reinterpret_cast<Mask>(yes)) | (~m & reinterpret_cast<Mask>(no)));
}
inline Lane abs(Lane a) { return reinterpret_cast<Lane>(reinterpret_cast<Mask>(a) & 0x7FFFFFFF); }
// The same picks as std::min and std::max.
inline Lane min(Lane a, Lane b) { return b < a ? b : a; }
inline Lane max(Lane a, Lane b) { return a < b ? b : a; }
inline Lane sqrt(Lane a) {
    Lane r;
    for (int i = 0; i < kWidth; ++i) r[i] = std::sqrt(a[i]);
    return r;
}
inline bool any(Mask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

// A Vector3 in each lane; the operations mirror Vector3's, term for term.
struct V3 {
    Lane x, y, z;
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(Lane s) const { return {x * s, y * s, z * s}; }
};
inline Lane dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline V3 choose(Mask m, const V3& yes, const V3& no) { return {choose(m, yes.x, no.x), choose(m, yes.y, no.y), choose(m, yes.z, no.z)}; }

}  // namespace engine::lanes
