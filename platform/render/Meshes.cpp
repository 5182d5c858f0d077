/*
 * Builds the vertices, normals, triangle indices and bounds of the unit-sized primitives that mesh
 * renderers name. makeUnitMesh picks one builder by name, then passes its result through orient
 * and measures its bounds. The builders append through add and quad, and care only that a quad's
 * corners follow its outline; which way a triangle turns is settled afterwards by orient, from the
 * vertex normals. Those normals must therefore point outward, since both the lighting and the
 * winding rest on them. Nothing is kept between calls, so the same arguments give the same mesh.
 */
#include "platform/render/Meshes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kSegments = 24;  // around a sphere, cylinder or ring
constexpr int kRings = 12;     // from pole to pole, and around a ring's tube

// Appends without looking for an equal vertex, so corners that share a place but not a normal stay
// separate and their edge stays sharp. The returned index stays valid because vertices are only
// ever added at the end.
int add(Mesh& m, Vector3 p, Vector3 n) {
    m.vertices.push_back({p, n});
    return static_cast<int>(m.vertices.size()) - 1;
}

// Splits along the diagonal from a to c, so the four corners must run round the outline, in either
// direction. A crossed order would fold the quad, which orient can't mend.
void quad(Mesh& m, int a, int b, int c, int d) { m.indices.insert(m.indices.end(), {a, b, c, a, c, d}); }

Mesh cube() {
    Mesh m;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : normals) {
        // Two axes across the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // The Y faces take X as u because Y would be parallel to n there and the cross product
        // zero. For n = (1, 0, 0), u is Y and v is Z, giving corners at x = 0.5 with y and z at
        // ±0.5.
        Vector3 v = cross(n, u);
        Vector3 c = n * 0.5f;
        int a = add(m, c - u * 0.5f - v * 0.5f, n);
        int b = add(m, c + u * 0.5f - v * 0.5f, n);
        int cc = add(m, c + u * 0.5f + v * 0.5f, n);
        int d = add(m, c - u * 0.5f + v * 0.5f, n);
        quad(m, a, b, cc, d);
    }
    return m;
}

// A cube with its edges and corners cut off by kBevel: flat faces, a strip along each edge
// and a triangle at each corner, each facet with its own normal, so the light picks out the
// edges as a rounded box's would.
constexpr float kBevel = 0.08f;

Mesh bevelCube() {
    Mesh m;
    const float out = 0.5f, in = 0.5f - kBevel;
    // The corner with signs S as it lies on the face across axis A.
    auto on = [&](int a, const float (&s)[3]) {
        // Each cube corner becomes three points, one per face. With signs (1, -1, 1), the point
        // for axis 0 is (0.5, -0.42, 0.42) and the one for axis 1 is (0.42, -0.5, 0.42).
        float p[3] = {s[0] * in, s[1] * in, s[2] * in};
        p[a] = s[a] * out;
        return Vector3{p[0], p[1], p[2]};
    };
    auto axis = [](int a, float s) {
        float p[3] = {0, 0, 0};
        p[a] = s;
        return Vector3{p[0], p[1], p[2]};
    };
    for (int a = 0; a < 3; ++a)
        for (float sa : {-1.f, 1.f}) {
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            const Vector3 n = axis(a, sa);
            int k[4];
            const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
            for (int q = 0; q < 4; ++q) {
                float s[3];
                s[a] = sa, s[b] = us[q], s[c] = vs[q];
                k[q] = add(m, on(a, s), n);
            }
            quad(m, k[0], k[1], k[2], k[3]);
            // The strip along the edge with the next axis B, running along C.
            for (float sb : {-1.f, 1.f}) {
                // Pairing each axis only with the next one visits each of the 12 edges once. The
                // strip's normal lies halfway between its two faces, for example (0.707, 0.707, 0)
                // between +X and +Y.
                const Vector3 en = (axis(a, sa) + axis(b, sb)).normalized();
                float lo[3], hi[3];
                lo[a] = hi[a] = sa, lo[b] = hi[b] = sb, lo[c] = -1, hi[c] = 1;
                // The add calls may run in any order, so vertex numbers can differ between
                // compilers, but each returned index still belongs to its own corner.
                quad(m, add(m, on(a, lo), en), add(m, on(a, hi), en), add(m, on(b, hi), en), add(m, on(b, lo), en));
            }
        }
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f})
            for (float sz : {-1.f, 1.f}) {
                const float s[3] = {sx, sy, sz};
                const Vector3 n = Vector3{sx, sy, sz}.normalized();
                m.indices.insert(m.indices.end(), {add(m, on(0, s), n), add(m, on(1, s), n), add(m, on(2, s), n)});
            }
    return m;
}

Mesh sphere() {
    Mesh m;
    for (int i = 0; i <= kRings; ++i) {
        float lat = kPi * static_cast<float>(i) / kRings;  // from the top pole
        // Runs one step past the last segment, so the seam has a second column of vertices and the
        // index loops need no wrap-around. Each row thus holds 25 vertices, not 24.
        for (int j = 0; j <= kSegments; ++j) {
            float lon = 2 * kPi * static_cast<float>(j) / kSegments;
            Vector3 n{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
            add(m, n * 0.5f, n);
        }
    }
    const int row = kSegments + 1;
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            int a = i * row + j, b = a + 1, c = a + row + 1, d = a + row;
            // In the first band a and b both lie on the top pole, and in the last one c and d both
            // lie on the bottom pole. The triangle that would have no area is skipped there.
            if (i > 0) m.indices.insert(m.indices.end(), {a, b, c});
            if (i < kRings - 1) m.indices.insert(m.indices.end(), {a, c, d});
        }
    return m;
}

Mesh cylinder() {
    Mesh m;
    for (int j = 0; j <= kSegments; ++j) {
        float a = 2 * kPi * static_cast<float>(j) / kSegments;
        Vector3 n{std::cos(a), 0, std::sin(a)};
        add(m, {n.x * 0.5f, -0.5f, n.z * 0.5f}, n);
        add(m, {n.x * 0.5f, 0.5f, n.z * 0.5f}, n);
    }
    // Side vertices come in pairs, bottom at 2j and top at 2j + 1, so this order walks round each
    // panel.
    for (int j = 0; j < kSegments; ++j) quad(m, j * 2, j * 2 + 1, j * 2 + 3, j * 2 + 2);
    for (float y : {-0.5f, 0.5f}) {
        Vector3 n{0, y > 0 ? 1.f : -1.f, 0};
        // The caps get vertices of their own, as the side's normals point outward rather than up
        // or down. Both caps are listed turning the same way though they face opposite ways, so
        // one of them relies on orient.
        int centre = add(m, {0, y, 0}, n);
        int first = static_cast<int>(m.vertices.size());
        for (int j = 0; j <= kSegments; ++j) {
            float a = 2 * kPi * static_cast<float>(j) / kSegments;
            add(m, {std::cos(a) * 0.5f, y, std::sin(a) * 0.5f}, n);
        }
        for (int j = 0; j < kSegments; ++j) m.indices.insert(m.indices.end(), {centre, first + j, first + j + 1});
    }
    return m;
}

Mesh quadMesh() {
    Mesh m;
    Vector3 n{0, 0, -1};
    int a = add(m, {-0.5f, -0.5f, 0}, n), b = add(m, {0.5f, -0.5f, 0}, n);
    int c = add(m, {0.5f, 0.5f, 0}, n), d = add(m, {-0.5f, 0.5f, 0}, n);
    quad(m, a, b, c, d);
    return m;
}

Mesh ring(float thickness) {
    Mesh m;
    float tube = std::clamp(thickness, 0.01f, 1.f) / 2;
    // Keeps the outer radius at 0.5 whatever the thickness: 0.2 gives a tube radius of 0.1 around
    // a circle of radius 0.4. At the upper limit of 1 that circle shrinks to a point.
    float major = std::max(0.5f - tube, 0.f);
    // The long way round takes twice kSegments steps, 48 in all, and both loops repeat their first
    // position at the end to close the seam.
    for (int i = 0; i <= kSegments * 2; ++i) {
        float u = 2 * kPi * static_cast<float>(i) / (kSegments * 2);
        Vector3 out{std::cos(u), std::sin(u), 0};
        for (int j = 0; j <= kRings; ++j) {
            float v = 2 * kPi * static_cast<float>(j) / kRings;
            Vector3 n = out * std::cos(v) + Vector3{0, 0, std::sin(v)};
            add(m, out * major + n * tube, n);
        }
    }
    const int row = kRings + 1;
    for (int i = 0; i < kSegments * 2; ++i)
        for (int j = 0; j < kRings; ++j)
            quad(m, i * row + j, (i + 1) * row + j, (i + 1) * row + j + 1, i * row + j + 1);
    return m;
}

// Turns every triangle to face the way its vertices' normals point, whatever order the
// builders above produced, so culling never depends on getting each winding right by hand.
void orient(Mesh& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[static_cast<size_t>(m.indices[t])];
        const MeshVertex& b = m.vertices[static_cast<size_t>(m.indices[t + 1])];
        const MeshVertex& c = m.vertices[static_cast<size_t>(m.indices[t + 2])];
        Vector3 face = cross(b.position - a.position, c.position - a.position);
        // Swapping two corners reverses the turn. The quad's triangles, as listed, face +Z against
        // normals along -Z, so a, b, c becomes a, c, b. A triangle without area gives zero and is
        // left alone.
        if (dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

}  // namespace

// An unknown kind yields a mesh with no vertices or indices, whose bounds stay as Mesh sets them.
// Only "Ring" uses ringThickness.
Mesh makeUnitMesh(const std::string& kind, float ringThickness) {
    Mesh m;
    if (kind == "Cube")
        m = cube();
    else if (kind == "BevelCube")
        m = bevelCube();
    else if (kind == "Sphere")
        m = sphere();
    else if (kind == "Cylinder")
        m = cylinder();
    else if (kind == "Quad")
        m = quadMesh();
    else if (kind == "Ring")
        m = ring(ringThickness);
    orient(m);
    if (!m.vertices.empty()) {
        m.boundsMin = m.boundsMax = m.vertices[0].position;
        for (const MeshVertex& v : m.vertices) {
            m.boundsMin = {std::min(m.boundsMin.x, v.position.x), std::min(m.boundsMin.y, v.position.y),
                           std::min(m.boundsMin.z, v.position.z)};
            m.boundsMax = {std::max(m.boundsMax.x, v.position.x), std::max(m.boundsMax.y, v.position.y),
                           std::max(m.boundsMax.z, v.position.z)};
        }
    }
    return m;
}

}  // namespace engine
