/*
 * Supplies the pointer lookup, the wiring check and the stamp helpers as free functions that keep
 * no state of their own. For stamping, onEarlierStamp asks pointQuery for the top collider and
 * isStampOf whether its name marks it as a clone; a caller checks this before it calls stamp.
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
    if (!camera) {
        if (!reported)
            engine::Log::error(owner.type().name + " on \"" + owner.gameObject()->path() +
                               "\": no main camera to find the pointer with");
        // The flag belongs to the caller and is not cleared here, so a camera missing for many
        // frames gives one log line.
        reported = true;
        return std::nullopt;
    }
    engine::Vector3 screen = e.input().mousePosition();
    return camera->screenToWorldPoint({screen.x, screen.y, 0});
}

void requireWiring(const engine::Behaviour& owner,
                   std::initializer_list<std::pair<const char*, const void*>> required) {
    for (const auto& [field, reference] : required)
        if (!reference)
            engine::Log::error(owner.type().name + " on \"" + owner.gameObject()->path() + "\": " + field +
                               " is not set");
}

std::optional<engine::RaycastHit2D> pointQuery(engine::Engine& e, engine::Vector2 at) {
    engine::Collider* c = e.physics().overlapPointNewest2D(at, engine::kDefaultRaycastLayers);
    if (!c) return std::nullopt;
    return engine::RaycastHit2D{c, at, {}, 0};
}

bool isStampOf(const engine::GameObject& hit, const engine::GameObject* mask) {
    if (!mask) return false;
    const std::string& name = hit.name();
    // The 7 is the length of "(Clone)". For a mask "Dab" the name must have 10 characters:
    // "Dab(Clone)" fits, while "Dab2(Clone)" has 11 and is refused although both its start and its
    // end match.
    return name.size() == mask->name().size() + 7 && name.starts_with(mask->name()) && name.ends_with("(Clone)");
}

bool onEarlierStamp(engine::Engine& e, const engine::GameObject* mask, engine::Vector2 at) {
    auto hit = pointQuery(e, at);
    // Only the newest collider is judged, so another object enabled later over a stamp hides it
    // from this test.
    return hit && isStampOf(*hit->collider->gameObject(), mask);
}

engine::GameObject* stamp(engine::Engine& e, const engine::GameObject& mask, engine::GameObject* parent,
                          engine::Vector2 at) {
    engine::GameObject* clone = e.instantiate(mask, {at.x, at.y, 0}, engine::Quaternion::identity());
    clone->setParent(parent, true);
    return clone;
}

}  // namespace stamping
