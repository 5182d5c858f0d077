/*
 * Builds and applies rotations and 4x4 transforms. Rotations are held as quaternions and reach a
 * matrix through trs(), which turns the scaled axes one by one; the projections fill a matrix
 * directly. Matrices act on column vectors, so in a product the right-hand factor applies first.
 * Rotating a vector assumes a quaternion of unit length, which the functions that read angles out
 * of one ensure for themselves by normalising first.
 */
#include "platform/core/Math.h"

namespace engine {

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A unit quaternion holds the sine and cosine of half the turn: 90 degrees about Y gives about
    // (0, 0.707, 0, 0.707).
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(Vector3 d) {
    // Applied about Z first, then X, then Y: q = qy * qx * qz.
    Quaternion qx = angleAxis(d.x, {1, 0, 0});
    Quaternion qy = angleAxis(d.y, {0, 1, 0});
    Quaternion qz = angleAxis(d.z, {0, 0, 1});
    return qy * qx * qz;
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
    if (r < 0) r += 360.f;
    // Adding 360 to a tiny negative angle can round to exactly 360, and noise around zero would
    // flip between 0 and 359.9999. Both become 0, which keeps the result below 360.
    if (r >= 360.f - 1e-4f) r = 0;
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix elements of q (row-major naming).
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float sx = -m12;
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float ex, ey, ez;
    ex = std::asin(sx);
    // Within about a quarter of a degree of looking straight up or down, cos(X) is close to zero.
    // It is a factor of all four elements read below, so atan2 would work on little but noise.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2 * (q.x * q.z + q.w * q.y);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put the whole remaining turn into Y.
        float m01 = 2 * (q.x * q.y - q.w * q.z);
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        // Here only the difference (X at 90) or the sum (X at -90) of Y and Z can be recovered,
        // and the sign picks which. Angles of (90, 50, 20) come back as about (90, 30, 0): other
        // numbers, the same rotation.
        ey = std::atan2(m01 * (sx > 0 ? 1.f : -1.f), m00);
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quaternion Quaternion::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to have a direction; the result is the identity.
    if (l < 1e-12f) return {};
    return {x / l, y / l, z / l, w / l};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    // Expands q * v * inverse(q) into two cross products. With 90 degrees about Y and v = (0, 0,
    // 1), t is (1.414, 0, 0), the last two terms are (1, 0, 0) and (0, 0, -1), and the sum is (1,
    // 0, 0).
    Vector3 t = cross(u, v) * 2.f;
    return v + t * w + cross(u, t);
}

float dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The cap keeps acos within its
    // domain.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.f);
    // Near 1 a float cosine is too coarse to measure by, so angles below about 0.16 degrees count
    // as 0.
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

Quaternion slerp(Quaternion a, Quaternion b, float t) {
    float d = dot(a, b);
    if (d < 0) {
        // Negating all four parts leaves the rotation as it is but moves it to the near side, so
        // the path is the shorter one.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close together, sin(theta) nears zero and the weights below would divide by it. A straight
    // blend, normalised again, is practically the same over so small an arc.
    if (d > 0.9995f) {
        Quaternion r{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)};
        return r.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Matrix4 Matrix4::trs(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4 out;
    // The columns are the images of the three axes, so a point is scaled, then rotated, then
    // moved. With scale 2, no rotation and t = (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    Vector3 c0 = r * Vector3{s.x, 0, 0};
    Vector3 c1 = r * Vector3{0, s.y, 0};
    Vector3 c2 = r * Vector3{0, 0, s.z};
    out.m[0] = c0.x; out.m[1] = c0.y; out.m[2] = c0.z; out.m[3] = 0;
    out.m[4] = c1.x; out.m[5] = c1.y; out.m[6] = c1.z; out.m[7] = 0;
    out.m[8] = c2.x; out.m[9] = c2.y; out.m[10] = c2.z; out.m[11] = 0;
    out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1;
    return out;
}

Matrix4 Matrix4::perspective(float fovY, float aspect, float n, float f) {
    Matrix4 out;
    float c = 1.f / std::tan(fovY * kDeg2Rad * 0.5f);
    // A new matrix is the identity; the 1 left at (3, 3) would be added to w and spoil the divide.
    for (float& v : out.m) v = 0;
    out.at(0, 0) = c / aspect;
    out.at(1, 1) = c;
    // The camera looks down -Z. After the divide by w = -z, depth -n maps to -1 and -f to 1, so n
    // and f must differ and n must not be zero.
    out.at(2, 2) = -(f + n) / (f - n);
    out.at(2, 3) = -2.f * f * n / (f - n);
    out.at(3, 2) = -1.f;
    return out;
}

Matrix4 Matrix4::orthographic(float l, float r, float b, float t, float n, float f) {
    Matrix4 out;
    out.at(0, 0) = 2.f / (r - l);
    out.at(1, 1) = 2.f / (t - b);
    out.at(2, 2) = -2.f / (f - n);
    // Shifts the box to be centred on zero: with l = 0 and r = 800, x = 200 gives 0.5 - 1 = -0.5.
    // The bottom row stays that of the identity, so w remains 1.
    out.at(0, 3) = -(r + l) / (r - l);
    out.at(1, 3) = -(t + b) / (t - b);
    out.at(2, 3) = -(f + n) / (f - n);
    return out;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vector3 Matrix4::multiplyPoint(Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A point in the camera's own plane has w = 0; it gets huge coordinates instead of a division
    // by zero.
    if (std::fabs(w) < 1e-20f) w = 1e-20f;
    return {x / w, y / w, z / w};
}

Vector3 Matrix4::multiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4::multiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4 Matrix4::inverse() const {
    // Cofactor expansion of a general 4x4.
    const float* a = m;
    // Collects the adjugate. The index pattern serves row-major and column-major storage alike,
    // because the inverse of a transpose is the transpose of the inverse.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 out;
    // A matrix that flattens space, such as one with a zero scale on an axis, has no inverse; the
    // caller gets the identity and no error.
    if (std::fabs(det) < 1e-30f) return out;
    float id = 1.f / det;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] * id;
    return out;
}

}  // namespace engine
