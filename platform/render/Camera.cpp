/*
 * Picks cameras out of the scene and converts points and rays between world, viewport and screen
 * space. World and viewport points are tied together by halfHeightAt, the visible half height at a
 * distance, and the screen versions only scale the viewport ones by the pixel size. Position,
 * rotation and screen size are read afresh on each call, so a result holds until the object moves
 * or the screen changes size.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

namespace {

// The first active camera on an object tagged "MainCamera", depth first in hierarchy order
// (the order of findAllWithTag), without building a list: tools ask on every drag frame.
Camera* mainUnder(GameObject* o) {
    // Prunes the whole branch: the children of an inactive object are not visited.
    if (!o->activeInHierarchy()) return nullptr;
    if (o->tag() == "MainCamera")
        for (const auto& component : o->components())
            if (auto* c = dynamic_cast<Camera*>(component.get()); c && c->isActiveAndEnabled()) return c;
    for (GameObject* child : o->children())
        if (Camera* c = mainUnder(child)) return c;
    return nullptr;
}

}  // namespace

Camera* Camera::main(Engine& engine) {
    for (GameObject* root : engine.roots())
        if (Camera* c = mainUnder(root)) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allByDepth(Engine& engine) {
    std::vector<Camera*> out;
    for (Camera* c : engine.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // A stable sort, so cameras of equal depth keep the order in which they were found.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// At least 1, so aspect and the division in screenToViewportPoint stay finite when the screen has
// no size.
int Camera::pixelWidth() const { return std::max(1, engine().screenWidth()); }
int Camera::pixelHeight() const { return std::max(1, engine().screenHeight()); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vector3 Camera::forward() const { return gameObject()->rotation() * Vector3::forward(); }
Vector3 Camera::up() const { return gameObject()->rotation() * Vector3::up(); }
Vector3 Camera::right() const { return gameObject()->rotation() * Vector3::right(); }

float Camera::halfHeightAt(float distance) const {
    if (orthographic) return orthographicSize;
    // With a fieldOfView of 60 and a distance of 10 this is 10 * tan(30 degrees), about 5.77. A
    // negative distance gives a negative half height, which is what mirrors points behind the
    // camera.
    float h = distance * std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // On the camera's own plane a perspective view has no extent; keep the division finite.
    if (std::fabs(h) < 1e-20f) h = h < 0 ? -1e-20f : 1e-20f;
    return h;
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    Vector3 local = gameObject()->rotation().inverse() * (world - gameObject()->position());
    float hh = halfHeightAt(local.z);
    return {0.5f + local.x / (2 * hh * aspect()), 0.5f + local.y / (2 * hh), local.z};
}

Vector3 Camera::viewportToWorldPoint(Vector3 v) const {
    float hh = halfHeightAt(v.z);
    Vector3 local{(v.x - 0.5f) * 2 * hh * aspect(), (v.y - 0.5f) * 2 * hh, v.z};
    return gameObject()->position() + gameObject()->rotation() * local;
}

Vector3 Camera::screenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vector3 Camera::screenToWorldPoint(Vector3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(Vector2 v) const {
    Vector3 origin = viewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(origin, forward());
    // The direction is the viewport point taken at distance 1, not the origin minus the eye, so it
    // does not depend on nearClipPlane and holds even when that is 0.
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    Vector3 local{(v.x - 0.5f) * 2 * t * aspect(), (v.y - 0.5f) * 2 * t, 1};
    return Ray(origin, gameObject()->rotation() * local);
}

Ray Camera::screenPointToRay(Vector2 s) const {
    // The z of 0 is not used further: viewportPointToRay puts the origin on the near plane itself.
    Vector3 v = screenToViewportPoint({s.x, s.y, 0});
    return viewportPointToRay({v.x, v.y});
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Built with a scale of one, so a scaled camera object does not stretch the view.
    Matrix4 m = Matrix4::trs(gameObject()->position(), gameObject()->rotation(), Vector3::one()).inverse();
    // Our forward is +Z; the drawing convention looks down -Z.
    for (int col = 0; col < 4; ++col) m.at(2, col) = -m.at(2, col);
    return m;
}

Matrix4 Camera::projectionMatrix() const {
    if (orthographic) {
        float hw = orthographicSize * aspect();
        return Matrix4::orthographic(-hw, hw, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
    }
    return Matrix4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine
