#pragma once
// Draws a primitive mesh in the world with a material colour and simple lighting (the
// model; drawing is the front end's). Meshes are unit-sized in the object's local space:
// "Cube" 1×1×1 ("BevelCube" the same with bevelled edges), "Sphere" diameter 1, "Cylinder" diameter 1 and height 1 along Y, "Quad"
// 1×1 facing -Z, "Ring" a torus in the XY plane (outer diameter 1, tube `ringThickness`).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

// seeThroughNear (0: never): a mesh whose centre is nearer the camera than this (measured
// along the view) fades as it comes closer, down to seeThroughAlpha times its colour's alpha
// at three quarters of that distance, so what stands behind it stays in sight (a wall the
// camera passes).
class MeshRenderer : public Component {
public:
    std::string mesh = "Cube";
    Color color;               // the material colour
    float ringThickness = 0.2f;
    bool lit = true;           // false draws the flat colour (glows, sky)
    float seeThroughNear = 0;
    float seeThroughAlpha = 0.3f;

    // The share of the colour's alpha drawn with the mesh's centre DEPTH in front of the camera.
    float seeThroughFactor(float depth) const {
        if (seeThroughNear <= 0 || depth >= seeThroughNear) return 1;
        float t = (depth - seeThroughNear * 0.75f) / (seeThroughNear * 0.25f);
        t = t < 0 ? 0 : t;
        return seeThroughAlpha + (1 - seeThroughAlpha) * t;
    }

    static bool knownMesh(const std::string& name) {
        return name == "Cube" || name == "BevelCube" || name == "Sphere" || name == "Cylinder" || name == "Quad" ||
               name == "Ring";
    }

    static void describe(TypeBuilder<MeshRenderer>& b) {
        b.name("MeshRenderer")
            .field("mesh", &MeshRenderer::mesh)
            .field("color", &MeshRenderer::color)
            .field("ringThickness", &MeshRenderer::ringThickness)
            .field("lit", &MeshRenderer::lit)
            .field("seeThroughNear", &MeshRenderer::seeThroughNear)
            .field("seeThroughAlpha", &MeshRenderer::seeThroughAlpha);
    }
};

// A soft round shadow on the ground under its object: an ellipse on the plane y = groundY
// below the object's position, `size` half-extents along world X and Z (times the object's
// world scale along X), darkest (color) at its centre and fading out to its rim. The meshes'
// camera draws it in their depth order, so what stands above it covers it.
// Scene keys (defaults): size ([0.5, 0.5]), groundY (0), color (black at 0.35 alpha).
class BlobShadow : public Component {
public:
    Vector2 size{0.5f, 0.5f};
    float groundY = 0;
    Color color{0, 0, 0, 0.35f};

    static void describe(TypeBuilder<BlobShadow>& b) {
        b.name("BlobShadow")
            .field("size", &BlobShadow::size)
            .field("groundY", &BlobShadow::groundY)
            .field("color", &BlobShadow::color);
    }
};

// A directional light shining along its object's forward (+Z), plus the scene's ambient.
class Light : public Component {
public:
    Color color{1, 1, 1, 1};
    float intensity = 1;
    Color ambient{0.35f, 0.35f, 0.4f, 1};

    static void describe(TypeBuilder<Light>& b) {
        b.name("Light").field("color", &Light::color).field("intensity", &Light::intensity).field("ambient", &Light::ambient);
    }
};

}  // namespace engine
