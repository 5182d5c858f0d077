#pragma once
// Vectors, rotations and colours shared by every layer. Angles are in degrees; rotations
// compose like the phone engine's: Euler angles apply about Z, then X, then Y.
#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>

namespace engine {

// V as an integer within LO..HI (by default all of I): toward zero, as a cast, but a value
// past either end (an infinity too) gives that end and NaN gives LO. A float that content,
// a scale or the pointer can make huge becomes a pixel, a size or a count only through
// here: casting it plainly is undefined once it leaves the integer's range.
template <std::integral I = int>
constexpr I clampedInt(double v, I lo = std::numeric_limits<I>::min(), I hi = std::numeric_limits<I>::max()) {
    if (!(v > static_cast<double>(lo))) return lo;  // NaN too
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<I>(v);
}

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // z may be left out, which places a flat position on the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Spares the square root when lengths are only compared; the other side must then be squared
    // as well.
    float sqrLength() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float l = length();
        // A vector too short to have a direction gives zero rather than a division by zero, so the
        // result is not certain to have length 1.
        return l > 1e-12f ? *this / l : Vector3{};
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The result is perpendicular to both inputs and flips when they are swapped: right x up is
// forward, up x right is -forward.
constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component by component, unlike dot(): (1, 2, 3) and (2, 2, 2) give (2, 4, 6).
constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vector3 a, Vector3 b) { return (a - b).length(); }

struct Quaternion {
    // w = 1 makes a default quaternion the identity, a rotation that changes nothing.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {}; }
    static Quaternion angleAxis(float degrees, Vector3 axis);
    // Z, then X, then Y (degrees).
    static Quaternion euler(Vector3 degrees);
    static Quaternion euler(float x, float y, float z) { return euler(Vector3{x, y, z}); }
    // Euler angles in [0, 360) that give this rotation.
    Vector3 eulerAngles() const;
    // The conjugate, which is the inverse only at unit length; normalise first if the quaternion
    // may have drifted.
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;

    // Order matters: a * b turns a vector by b first and then by a, so a parent's rotation goes on
    // the left of its child's.
    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

float dot(const Quaternion& a, const Quaternion& b);
// Angle in degrees between two rotations.
float angle(const Quaternion& a, const Quaternion& b);
// Spherical interpolation the shortest way.
Quaternion slerp(Quaternion a, Quaternion b, float t);

struct Color {
    // Defaults to opaque white, which leaves a colour unchanged when multiplied with it.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 to 0..1 without clamping, so 510 would become 2.
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    constexpr bool operator==(const Color&) const = default;
};

// t is not limited to 0..1: lerp(10, 20, 1.5) is 25. Use clamp01() on t where overshoot is
// unwanted. At t = 1 rounding may leave the result a hair off b.
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}
constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Tolerant comparison for floats that went through arithmetic.
inline bool approximately(float a, float b, float eps = 1e-5f) {
    // The tolerance is absolute for values up to 1 and grows with the larger one beyond: with the
    // default eps, 1000 and 1000.005 match (0.01 allowed), while 0 and 0.005 do not. NaN matches
    // nothing.
    return std::fabs(a - b) <= eps * std::max({1.f, std::fabs(a), std::fabs(b)});
}
inline bool approximately(Vector3 a, Vector3 b, float eps = 1e-4f) {
    return approximately(a.x, b.x, eps) && approximately(a.y, b.y, eps) && approximately(a.z, b.z, eps);
}

// Column-major 4x4 matrix for transforms and cameras.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns lie one after another, so the translation at (0..2, 3) is m[12], m[13] and m[14].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    static Matrix4 trs(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4 perspective(float fovYDegrees, float aspect, float near, float far);
    static Matrix4 orthographic(float left, float right, float bottom, float top, float near, float far);
    Matrix4 operator*(const Matrix4& o) const;
    Vector3 multiplyPoint(Vector3 p) const;  // with perspective divide
    // Skips the bottom row and the divide, so it suits matrices whose bottom row is 0, 0, 0, 1,
    // such as those from trs(), but not a perspective one.
    Vector3 multiplyPoint3x4(Vector3 p) const;
    // For directions and offsets: translation is left out, while rotation and scale still apply,
    // so the length can change.
    Vector3 multiplyVector(Vector3 v) const;
    Matrix4 inverse() const;
};

}  // namespace engine
