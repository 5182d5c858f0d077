#pragma once
// Draws a primitive mesh in the world with a material colour and simple lighting (the
// model; drawing is the front end's). Meshes are unit-sized in the object's local space:
// "Cube" 1×1×1, "Sphere" diameter 1, "Cylinder" diameter 1 and height 1 along Y, "Quad"
// 1×1 facing -Z, "Ring" a torus in the XY plane (outer diameter 1, tube `ringThickness`).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::string mesh = "Cube";
    Color color;               // the material colour
    float ringThickness = 0.2f;
    bool lit = true;           // false draws the flat colour (glows, sky)

    static bool knownMesh(const std::string& name) {
        return name == "Cube" || name == "Sphere" || name == "Cylinder" || name == "Quad" || name == "Ring";
    }

    static void describe(TypeBuilder<MeshRenderer>& b) {
        b.name("MeshRenderer")
            .field("mesh", &MeshRenderer::mesh)
            .field("color", &MeshRenderer::color)
            .field("ringThickness", &MeshRenderer::ringThickness)
            .field("lit", &MeshRenderer::lit);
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
