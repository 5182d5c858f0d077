#pragma once
// The sprite kit: world sprites shown by id from a collection of sprites, and the kit's
// camera.
//
// SpriteCollection  scene keys: sprites ([]: sprite asset names; a sprite's id is its
//                   place in the list). The collection is named after its object.
// KitSprite         scene keys: collection (the object holding the SpriteCollection),
//                   spriteId (0). Shows the collection's sprite SPRITEID on the
//                   SpriteRenderer of its own object, when it is enabled and whenever the
//                   id is set.
// KitCamera         scene keys: orthographicSize (5). Keeps the Camera on its object
//                   orthographic with this size (set when it is enabled, every frame, and
//                   at once through setOrthographicSize).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Registry.h"

namespace engine {

class SpriteRenderer;

class SpriteCollection : public Component {
public:
    std::vector<std::string> sprites;

    const std::string& name() const;
    int count() const { return static_cast<int>(sprites.size()); }
    // The id of the sprite NAME, or -1 (logged) when the collection has no such sprite.
    int spriteIdByName(std::string_view name) const;
    // The sprite name of ID, or "" when there is none.
    const std::string& spriteName(int id) const;

    static void describe(TypeBuilder<SpriteCollection>& b) {
        b.name("SpriteCollection").field("sprites", &SpriteCollection::sprites).names("Sprite");
    }
};

class KitSprite : public Component {
public:
    SpriteCollection* collection = nullptr;
    int spriteId = 0;

    // The id of NAME in this sprite's collection; -1 (logged) when it is not there or
    // there is no collection.
    int spriteIdByName(std::string_view name) const;
    // Shows sprite ID of the collection. An id the collection does not have is logged and
    // changes nothing.
    void setSpriteId(int id);
    // What the renderer shows, as the collection's name for it ("" with no collection).
    const std::string& spriteName() const;

    void onEnable() override;

    static void describe(TypeBuilder<KitSprite>& b) {
        b.name("KitSprite").field("collection", &KitSprite::collection).field("spriteId", &KitSprite::spriteId);
    }

private:
    void show();
};

class KitCamera : public Component {
public:
    float orthographicSize = 5;

    // The kit camera of ENGINE: the one enabled first of those on active objects; null
    // when there is none.
    static KitCamera* main(Engine& engine);

    void setOrthographicSize(float size);

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<KitCamera>& b) {
        b.name("KitCamera").field("orthographicSize", &KitCamera::orthographicSize);
    }

private:
    void apply();
};

}  // namespace engine
