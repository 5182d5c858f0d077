#pragma once
// A push button in the world for sprite-kit sprites, pressed by touch or mouse through a
// ray from its camera. While held it scales up, shows the down sprite and fires every
// frame; a release over it shows the pressed sprite, sends `messageName` to `targetObject`
// (with `messageParam` as text, or with its own object when that is "-1") and raises its
// pressed event; `pressedWaitTime` later it rests again. Everything runs in real time, so
// it answers while the game's time scale is 0.
//
// Without a collider it gets a box the size of its sprite, 0.2 deep. Its sounds are
// one-shots: each plays once on an audio source of the button that is free (it adds up to
// kVoices), so a sound never cuts off the one before. A press is its only where nothing
// covers it: a UI graphic taking the pointer there, or a 3D collider nearer on its ray (flat
// 2D colliders do not cover it).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
struct AudioClip;
class Camera;
class KitSprite;
}  // namespace engine

class SpriteButton : public engine::Behaviour {
public:
    using ButtonHandlerDelegate = std::function<void(SpriteButton*)>;
    static constexpr size_t kVoices = 3;  // a down, an up and a pressed sound at once

    // None: its own or an ancestor's camera, else the kit camera, else the main camera.
    engine::Camera* viewCamera = nullptr;
    std::string buttonDownSprite = "button_down";
    std::string buttonUpSprite = "button_up";
    std::string buttonPressedSprite = "button_up";
    engine::AudioClip* buttonDownSound = nullptr;
    engine::AudioClip* buttonUpSound = nullptr;
    engine::AudioClip* buttonPressedSound = nullptr;
    engine::GameObject* targetObject = nullptr;
    std::string messageName;
    std::string messageParam = "-1";
    // 1: no scale animation.
    float targetScale = 1.1f;
    float scaleTime = 0.05f;
    float pressedWaitTime = 0.3f;

    // Each returns the handle to remove the handler with.
    int addButtonPressedEvent(ButtonHandlerDelegate h) { return add(ButtonPressedEvent, std::move(h)); }
    int addButtonAutoFireEvent(ButtonHandlerDelegate h) { return add(ButtonAutoFireEvent, std::move(h)); }
    int addButtonDownEvent(ButtonHandlerDelegate h) { return add(ButtonDownEvent, std::move(h)); }
    int addButtonUpEvent(ButtonHandlerDelegate h) { return add(ButtonUpEvent, std::move(h)); }
    void removeButtonPressedEvent(int h) { remove(ButtonPressedEvent, h); }
    void removeButtonAutoFireEvent(int h) { remove(ButtonAutoFireEvent, h); }
    void removeButtonDownEvent(int h) { remove(ButtonDownEvent, h); }
    void removeButtonUpEvent(int h) { remove(ButtonUpEvent, h); }

    void UpdateSpriteIds();

    SpriteButton() = default;
    // A copy (a clone) keeps the settings, not the handlers or a press under way.
    SpriteButton(const SpriteButton& o);

    void onEnable() override { buttonDown = false; }
    void onStart() override;
    void onUpdate() override;

    static void describe(engine::TypeBuilder<SpriteButton>& b);

private:
    struct Handlers {
        std::vector<std::pair<int, ButtonHandlerDelegate>> list;
    };
    int add(Handlers& e, ButtonHandlerDelegate h);
    void remove(Handlers& e, int handle);
    void raise(const Handlers& e);

    // Where a press starts: the button's own collider hit along the ray, not covered by
    // any collider nearer to the camera.
    bool pressStartsAt(engine::Vector2 screen) const;
    bool overButton(engine::Vector2 screen) const;
    // The pointer of the press under way: false once it is released.
    bool pointerOf(int fingerId, engine::Vector2& at) const;
    engine::Task handlePress(int fingerId);
    engine::Task scaleAnimation(engine::Vector3 defaultScale, float from, float to);
    engine::Task waitReal(float seconds);
    void play(engine::AudioClip* clip);
    void show(int spriteId);
    double now() const;

    int buttonDownSpriteId = -1;
    int buttonUpSpriteId = -1;
    int buttonPressedSpriteId = -1;
    Handlers ButtonPressedEvent, ButtonAutoFireEvent, ButtonDownEvent, ButtonUpEvent;
    int nextHandle_ = 1;
    engine::KitSprite* sprite = nullptr;
    bool buttonDown = false;
    bool pressed_ = false;
};
