/*
 * Puts sprites picked by index from a collection's name list onto a SpriteRenderer, and drives a
 * Camera's orthographic size. A sprite change checks the id against the collection, stores it,
 * then hands the looked-up name to the renderer on the same object; a bad id is logged and leaves
 * the renderer alone. Enabled cameras of all engines share one list, which main searches by
 * engine.
 */
#include "platform/render/SpriteKit.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {

// Kit cameras that are enabled on active objects, in the order they were enabled.
std::vector<KitCamera*>& liveKitCameras() {
    static std::vector<KitCamera*> cameras;
    return cameras;
}

}  // namespace

const std::string& SpriteCollection::name() const { return gameObject()->name(); }

int SpriteCollection::spriteIdByName(std::string_view n) const {
    // The first match wins, so a name listed twice gives the lower id.
    for (size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i] == n) return static_cast<int>(i);
    Log::error("Sprite collection " + quote(gameObject()->path()) + " has no sprite " + quote(n));
    return -1;
}

const std::string& SpriteCollection::spriteName(int id) const {
    // Returned by reference, so the empty name has to outlive the call.
    static const std::string none;
    return id >= 0 && id < count() ? sprites[static_cast<size_t>(id)] : none;
}

int KitSprite::spriteIdByName(std::string_view n) const {
    if (!collection) {
        Log::error("Kit sprite " + quote(gameObject()->path()) + " has no collection to find " + quote(n) + " in");
        return -1;
    }
    return collection->spriteIdByName(n);
}

void KitSprite::setSpriteId(int id) {
    if (!collection || id < 0 || id >= collection->count()) {
        Log::error("Kit sprite " + quote(gameObject()->path()) + ": no sprite " + std::to_string(id) + " in " +
                   (collection ? "collection " + quote(collection->gameObject()->path()) : std::string("no collection")));
        return;
    }
    // Stored before show, which reads it back through spriteName; with no SpriteRenderer the id
    // still changes and an error is logged.
    spriteId = id;
    show();
}

const std::string& KitSprite::spriteName() const {
    static const std::string none;
    return collection ? collection->spriteName(spriteId) : none;
}

void KitSprite::show() {
    auto* r = getComponent<SpriteRenderer>();
    if (!r) {
        Log::error("Kit sprite " + quote(gameObject()->path()) + " has no SpriteRenderer to show its sprite");
        return;
    }
    r->sprite = spriteName();
}

void KitSprite::onEnable() {
    if (collection && spriteId >= 0 && spriteId < collection->count()) show();
    else setSpriteId(spriteId);  // logs what is wrong
}

KitCamera* KitCamera::main(Engine& engine) {
    // The list runs in enabling order, so when an engine's first camera is disabled, the one
    // enabled next after it takes over.
    for (KitCamera* c : liveKitCameras())
        if (&c->engine() == &engine) return c;
    return nullptr;
}

void KitCamera::setOrthographicSize(float size) {
    orthographicSize = size;
    apply();
}

void KitCamera::apply() {
    if (auto* cam = getComponent<Camera>()) {
        cam->orthographic = true;
        cam->orthographicSize = orthographicSize;
    }
}

void KitCamera::onEnable() {
    if (!getComponent<Camera>()) Log::error("Kit camera " + quote(gameObject()->path()) + " has no Camera to drive");
    liveKitCameras().push_back(this);
    apply();
}

// Repeated so that a plain write to orthographicSize takes effect, and values set on the Camera
// itself are overwritten.
void KitCamera::onUpdate() { apply(); }

void KitCamera::onDisable() { std::erase(liveKitCameras(), this); }

}  // namespace engine
