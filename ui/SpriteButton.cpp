/*
 * Turns pointer input into button presses. onStart settles the camera, sprite ids, collider and
 * audio source; onUpdate then looks for a touch or click that begins on the button and starts the
 * handlePress sequence, which owns the press until it ends. That sequence follows the same finger
 * or the mouse frame by frame, resizing the object, swapping sprites, playing sounds and raising
 * events on the way. The buttonDown flag ties the two together: while it is set, onUpdate starts
 * nothing.
 */
#include "ui/SpriteButton.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteKit.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UISystem.h"

namespace {
// Ray length for hitting the button's own collider, long enough that distance from the camera
// hardly limits a press.
constexpr float kPressReach = 1e8f;
}

void SpriteButton::describe(engine::TypeBuilder<SpriteButton>& b) {
    using Self = SpriteButton;
    b.name("SpriteButton")
        .field("viewCamera", &Self::viewCamera)
        .field("buttonDownSprite", &Self::buttonDownSprite)
        .field("buttonUpSprite", &Self::buttonUpSprite)
        .field("buttonPressedSprite", &Self::buttonPressedSprite)
        .field("buttonDownSound", &Self::buttonDownSound)
        .field("buttonUpSound", &Self::buttonUpSound)
        .field("buttonPressedSound", &Self::buttonPressedSound)
        .field("targetObject", &Self::targetObject)
        .field("messageName", &Self::messageName)
        .field("messageParam", &Self::messageParam)
        .field("targetScale", &Self::targetScale)
        .field("scaleTime", &Self::scaleTime)
        .field("pressedWaitTime", &Self::pressedWaitTime)
        .op("UpdateSpriteIds", &Self::UpdateSpriteIds);
}

// The members left out take their defaults: the ids are -1 and sprite is null until onStart fills
// them, and handles count from 1 again. A new setting must be listed here too, or copies lose it.
SpriteButton::SpriteButton(const SpriteButton& o)
    : Behaviour(o),
      viewCamera(o.viewCamera),
      buttonDownSprite(o.buttonDownSprite),
      buttonUpSprite(o.buttonUpSprite),
      buttonPressedSprite(o.buttonPressedSprite),
      buttonDownSound(o.buttonDownSound),
      buttonUpSound(o.buttonUpSound),
      buttonPressedSound(o.buttonPressedSound),
      targetObject(o.targetObject),
      messageName(o.messageName),
      messageParam(o.messageParam),
      targetScale(o.targetScale),
      scaleTime(o.scaleTime),
      pressedWaitTime(o.pressedWaitTime) {}

// The four events share one counter, so a handle is never repeated between them: the first handler
// added gets 1, the next gets 2 even on another event. Removing a handle from an event that
// doesn't hold it does nothing.
int SpriteButton::add(Handlers& e, ButtonHandlerDelegate h) {
    e.list.emplace_back(nextHandle_, std::move(h));
    return nextHandle_++;
}

void SpriteButton::remove(Handlers& e, int handle) {
    std::erase_if(e.list, [handle](const auto& p) { return p.first == handle; });
}

void SpriteButton::raise(const Handlers& e) {
    // A handler may add or remove handlers: this raise runs the ones there were.
    auto copy = e.list;
    for (auto& [handle, h] : copy) h(this);
}

// Looks the names up once and keeps the ids, so call it again after changing a name. An empty name
// or a missing sprite gives -1, which show() takes as "leave the picture as it is".
void SpriteButton::UpdateSpriteIds() {
    auto id = [this](const std::string& name) {
        return name.empty() || !sprite ? -1 : sprite->spriteIdByName(name);
    };
    buttonDownSpriteId = id(buttonDownSprite);
    buttonUpSpriteId = id(buttonUpSprite);
    buttonPressedSpriteId = id(buttonPressedSprite);
}

void SpriteButton::onStart() {
    if (!viewCamera) {
        // The nearest camera wins, starting with the button's own object and climbing through its
        // parents.
        for (engine::GameObject* o = gameObject(); o && !viewCamera; o = o->parent())
            viewCamera = o->getComponent<engine::Camera>();
        if (!viewCamera)
            if (engine::KitCamera* kit = engine::KitCamera::main(engine()))
                viewCamera = kit->getComponent<engine::Camera>();
        if (!viewCamera) viewCamera = engine::Camera::main(engine());
    }
    sprite = getComponent<engine::KitSprite>();
    if (sprite) UpdateSpriteIds();
    if (!getComponent<engine::Collider>()) {
        auto* box = gameObject()->addComponent<engine::BoxCollider>();
        engine::Vector2 size{1, 1};
        if (auto* r = getComponent<engine::SpriteRenderer>()) size = r->size;
        box->size = {size.x, size.y, 0.2f};
    }
    if ((buttonDownSound || buttonUpSound || buttonPressedSound) && !getComponent<engine::AudioSource>())
        gameObject()->addComponent<engine::AudioSource>()->playOnAwake = false;
}

double SpriteButton::now() const { return engine().time().realtimeSinceStartup(); }

// Ignores whatever covers the button, unlike pressStartsAt, so something moving in front doesn't
// interrupt a press already held.
bool SpriteButton::overButton(engine::Vector2 screen) const {
    auto* own = getComponent<engine::Collider>();
    return viewCamera && own && own->raycast(viewCamera->screenPointToRay(screen));
}

bool SpriteButton::pressStartsAt(engine::Vector2 screen) const {
    auto* own = getComponent<engine::Collider>();
    if (!viewCamera || !own) return false;
    engine::Ray ray = viewCamera->screenPointToRay(screen);
    auto hit = own->raycast(ray, kPressReach);
    if (!hit) return false;
    // The UI lies over the world; in it, a 3D collider nearer on the ray covers the button.
    if (engine().ui().raycast(screen)) return false;
    // Stops just short of the button's own surface so its collider can't count as its own cover: a
    // hit at 10 searches up to 9.99. Within 0.01 of the ray's start there is no length left to
    // search.
    const float reach = hit->distance - 0.01f;
    return reach <= 0 || !engine().physics().raycast(ray, reach);
}

void SpriteButton::onUpdate() {
    if (buttonDown) return;
    auto& input = engine().input();
    if (input.multiTouchEnabled()) {
        for (int i = 0; i < input.touchCount(); ++i) {
            engine::Touch t = input.touch(i);
            if (t.phase != engine::TouchPhase::Began || !pressStartsAt(t.position)) continue;
            buttonDown = true;  // set before the sequence's first wait, so no other press starts
            startSequence("handlePress", handlePress(t.fingerId));
            return;
        }
    }
    // Also reached with multi-touch on, when no touch began on the button this frame.
    if (input.getMouseButtonDown(0) && pressStartsAt(input.pointer())) {
        buttonDown = true;
        startSequence("handlePress", handlePress(-1));
    }
}

// Finger -1 stands for the mouse. A finger no longer in the touch list counts as released, and
// `at` is written only for a touch still down or for the mouse.
bool SpriteButton::pointerOf(int fingerId, engine::Vector2& at) const {
    auto& input = engine().input();
    if (fingerId == -1) {
        at = input.pointer();
        return input.isHeld(0);
    }
    for (int i = 0; i < input.touchCount(); ++i) {
        engine::Touch t = input.touch(i);
        if (t.fingerId != fingerId) continue;
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) return false;
        at = t.position;
        return true;
    }
    return false;
}

void SpriteButton::play(engine::AudioClip* clip) {
    if (!clip) return;
    std::vector<engine::AudioSource*> sources = gameObject()->getComponents<engine::AudioSource>();
    if (sources.empty()) return;
    engine::AudioSource* source = sources.front();
    // Prefers the first source, then an idle one, then a new one while there are fewer than
    // kVoices. With all of them playing, the first is given the new clip.
    if (source->isPlaying()) {
        auto idle = std::find_if(sources.begin(), sources.end(), [](auto* s) { return !s->isPlaying(); });
        if (idle != sources.end()) source = *idle;
        else if (sources.size() < kVoices) source = gameObject()->addComponent<engine::AudioSource>();
    }
    source->clip = clip;
    source->loop = false;
    source->play();
}

void SpriteButton::show(int spriteId) {
    if (spriteId != -1 && sprite) sprite->setSpriteId(spriteId);
}

engine::Task SpriteButton::waitReal(float seconds) {
    const double t0 = now();
    while (now() - t0 < seconds) co_await engine::NextFrame{};
}

// Scales from the resting size, not the current one, so repeated presses don't add up. With 1 to
// 1.1 over 0.05 s, 0.025 s in gives k = 0.5 and a scale of 1.05.
engine::Task SpriteButton::scaleAnimation(engine::Vector3 defaultScale, float from, float to) {
    const double t0 = now();
    for (;;) {
        const float elapsed = static_cast<float>(now() - t0);
        // Leaves before the division, so a scaleTime of 0 jumps straight to the end size.
        if (elapsed >= scaleTime) break;
        const float k = std::clamp(elapsed / scaleTime, 0.f, 1.f);
        gameObject()->setLocalScale(defaultScale * (from + (to - from) * k));
        co_await engine::NextFrame{};
    }
    gameObject()->setLocalScale(defaultScale * to);
}

engine::Task SpriteButton::handlePress(int fingerId) {
    buttonDown = true;
    pressed_ = true;
    const engine::Vector3 defaultScale = gameObject()->localScale();
    const bool animates = targetScale != 1;
    // A tap released during this growth still counts: pressed_ is already true, so the down event
    // is raised, the loop ends at once and the press completes.
    if (animates) co_await scaleAnimation(defaultScale, 1, targetScale);
    play(buttonDownSound);
    show(buttonDownSpriteId);
    raise(ButtonDownEvent);
    for (;;) {
        engine::Vector2 at;
        if (!pointerOf(fingerId, at)) break;
        const bool hit = overButton(at);
        // Sliding off raises the up event and sliding back on raises down again, while the press
        // itself goes on until release.
        if (pressed_ && !hit) {
            if (animates) co_await scaleAnimation(defaultScale, targetScale, 1);
            play(buttonUpSound);
            show(buttonUpSpriteId);
            raise(ButtonUpEvent);
            pressed_ = false;
        } else if (!pressed_ && hit) {
            if (animates) co_await scaleAnimation(defaultScale, 1, targetScale);
            play(buttonDownSound);
            show(buttonDownSpriteId);
            raise(ButtonDownEvent);
            pressed_ = true;
        }
        if (pressed_) raise(ButtonAutoFireEvent);
        co_await engine::NextFrame{};
    }
    // Released away from the button: the up event was raised on leaving, so there is no message
    // and no pressed event.
    if (!pressed_) {
        buttonDown = false;
        co_return;
    }
    if (animates) co_await scaleAnimation(defaultScale, targetScale, 1);
    play(buttonPressedSound);
    show(buttonPressedSpriteId);
    if (targetObject) {
        if (messageParam != "-1") engine().sendMessage(targetObject, messageName, messageParam);
        else engine().sendMessage(targetObject, messageName, gameObject());
    }
    raise(ButtonUpEvent);
    raise(ButtonPressedEvent);
    // The message or a handler may have switched the object off; then the wait is skipped.
    // Otherwise buttonDown stays set through it, and new presses are ignored until it ends.
    if (gameObject()->activeInHierarchy()) co_await waitReal(pressedWaitTime);
    show(buttonUpSpriteId);
    buttonDown = false;
}
