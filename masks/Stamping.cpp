/*
 * Gives the tools shared helpers for finding the pointer, reporting unset references, probing a 2D
 * point and placing clones; they keep no state of their own.
 */
#include "masks/Stamping.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace stamping {

std::optional<engine::Vector3> pointerWorld(const engine::Behaviour& owner, bool& reported) {
    engine::Engine& e = owner.engine();
    engine::Camera* camera = engine::Camera::main(e);
    // The caller owns the reported flag, so a missing camera is logged once and not on every
    // frame; it is never cleared here.
    if (!camera) {
        if (!reported)
            engine::Log::error(owner.type().name + " on \"" + owner.gameObject()->path() +
                               "\": no main camera to find the pointer with");
        reported = true;
        return std::nullopt;
    }
    engine::Vector3 screen = e.input().mousePosition();
    return camera->screenToWorldPoint({screen.x, screen.y, 0});
}

void requireWiring(const engine::Behaviour& owner,
                   std::initializer_list<std::pair<const char*, const void*>> required) {
    // Goes through the whole list, so one run names every gap; it only logs, and the caller
    // carries on.
    for (const auto& [field, reference] : required)
        if (!reference)
            engine::Log::error(owner.type().name + " on \"" + owner.gameObject()->path() + "\": " + field +
                               " is not set");
}

std::optional<engine::RaycastHit2D> pointQuery(engine::Engine& e, engine::Vector2 at) {
    // No direction and no length make the ray a test of the single point.
    auto hit = e.physics().raycast2D(at, {0, 0}, 0, engine::kDefaultRaycastLayers);
    if (!hit || !hit->collider) return std::nullopt;
    return hit;
}

engine::GameObject* stamp(engine::Engine& e, const engine::GameObject& mask, engine::GameObject* parent,
                          engine::Vector2 at) {
    // Placed at z 0 and unrotated before it gets its parent.
    engine::GameObject* clone = e.instantiate(mask, {at.x, at.y, 0}, engine::Quaternion::identity());
    clone->setParent(parent, true);
    return clone;
}

}  // namespace stamping
