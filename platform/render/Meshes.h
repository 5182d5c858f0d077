#pragma once
// The unit primitives MeshRenderer names, as triangle lists in the object's local space.
// Every triangle is wound so that cross(b - a, c - a) points out of the solid, which is
// what back-face culling relies on.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;  // smooth normal, for lighting
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;  // three per triangle
    Vector3 boundsMin, boundsMax;  // the box around the vertices, for culling whole meshes
};

// "Cube", "BevelCube" (the cube with its edges and corners cut off), "Sphere", "Cylinder",
// "Quad" or "Ring" (a torus in the XY plane, outer diameter 1, tube diameter RING_THICKNESS);
// an unknown name gives an empty mesh.
Mesh makeUnitMesh(const std::string& kind, float ringThickness = 0.2f);

}  // namespace engine
