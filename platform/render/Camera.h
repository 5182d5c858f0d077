#pragma once
// A camera: what part of the world the screen shows, and the conversions between world,
// viewport and screen points that pointer picking and the front end rely on.
//
// The camera looks along its object's +Z, with +Y up and +X to the right on screen (a
// left-handed world: a camera at z = -10 facing the origin sees +X on its right). Only the
// object's position and rotation count; its scale does not.
//
// Screen points are pixels of engine.screenWidth() x screenHeight(), origin bottom-left,
// y up. Viewport points are the same in 0..1. In both, z is the distance in front of the
// camera along its forward axis. Points behind the camera come out with a negative z and
// (with perspective) mirrored x and y.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/physics/Ray.h"

namespace engine {

class Camera : public Component {
public:
    bool orthographic = false;
    // Half the view height in world units.
    float orthographicSize = 5;
    // Vertical, in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Cameras draw from low to high depth.
    float depth = 0;
    Color backgroundColor = Color::rgba8(38, 52, 74);
    // The meshes are drawn supersampled over an opaque background (see SceneDrawer.h).
    bool smoothEdges = true;
    // A sky: with horizonColor's alpha above 0 the background fades from backgroundColor at
    // the top of the view to horizonColor at the horizon (eye height, far ahead) and stays
    // that colour below it.
    Color horizonColor{0, 0, 0, 0};
    // Distance fog: meshes (and shadows) fade towards fogColor from fogStart to fogEnd along
    // the view, by up to fogColor's alpha (0: no fog). The draw list cuts triangles that reach
    // far into it, so a long floor fades evenly.
    Color fogColor{0, 0, 0, 0};
    float fogStart = 0;
    float fogEnd = 0;
    // The share of fogColor over a point DEPTH along the view.
    float fogAt(float depth) const {
        if (fogColor.a <= 0 || fogEnd <= fogStart) return 0;
        float t = (depth - fogStart) / (fogEnd - fogStart);
        return fogColor.a * (t < 0 ? 0 : t > 1 ? 1 : t);
    }

    // The first enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main(Engine& engine);
    // Enabled cameras on active objects in drawing order (lowest depth first, ties in
    // hierarchy order).
    static std::vector<Camera*> allByDepth(Engine& engine);

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;  // width / height
    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;

    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;
    // Starts on the near plane and runs away from the camera; the direction is normalized.
    Ray screenPointToRay(Vector2 screen) const;
    Ray viewportPointToRay(Vector2 viewport) const;

    // For drawing, in the usual right-handed clip convention: the view matrix maps the
    // world into an eye space with x right, y up and the camera looking down -Z (so eye
    // z = -distance); the projection maps that to clip space whose normalized coordinates
    // run -1..1 in x (left to right), y (bottom to top) and z (near to far). Column-major,
    // applied to column vectors: clip = projection * view * world.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    static void describe(TypeBuilder<Camera>& b) {
        b.name("Camera")
            .field("orthographic", &Camera::orthographic)
            .field("orthographicSize", &Camera::orthographicSize)
            .field("fieldOfView", &Camera::fieldOfView)
            .field("nearClipPlane", &Camera::nearClipPlane)
            .field("farClipPlane", &Camera::farClipPlane)
            .field("depth", &Camera::depth)
            .field("backgroundColor", &Camera::backgroundColor)
            .field("smoothEdges", &Camera::smoothEdges)
            .field("horizonColor", &Camera::horizonColor)
            .field("fogColor", &Camera::fogColor)
            .field("fogStart", &Camera::fogStart)
            .field("fogEnd", &Camera::fogEnd);
    }

private:
    // Half the view height in world units at DISTANCE in front of the camera.
    float halfHeightAt(float distance) const;
};

}  // namespace engine
