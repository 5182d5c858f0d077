/*
 * Slides an object between its authored place and that place plus fromOffset. onCreate records the
 * place and parks the object; InitiateObject sends the earlier stations off and slides this one in
 * after the longest of their slides; Leave slides it back, or leaves that to onUpdate while a
 * finger holds it. shown_ tells a later station whether this one needs waiting for.
 */
#include "cooking/ToolEntrance.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "shell/SoundManager.h"

void ToolEntrance::describe(engine::TypeBuilder<ToolEntrance>& b) {
    b.name("ToolEntrance")
        .field("fromOffset", &ToolEntrance::fromOffset)
        .field("time", &ToolEntrance::time)
        .field("clip", &ToolEntrance::clip)
        .field("onStage", &ToolEntrance::onStage)
        .field("previous", &ToolEntrance::previous)
        .field("arrivedTarget", &ToolEntrance::arrivedTarget)
        .field("arrivedEvent", &ToolEntrance::arrivedEvent)
        .op("InitiateObject", &ToolEntrance::InitiateObject)
        .op("Leave", &ToolEntrance::Leave);
}

engine::Vector3 ToolEntrance::position() const {
    if (auto* rect = gameObject()->getComponent<engine::RectTransform>())
        return {rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
    return gameObject()->localPosition();
}

// Has to pick the same coordinates as position(), where place_ was measured: the anchored position
// with a RectTransform, the local position without.
engine::TweenHandle ToolEntrance::slideTo(engine::Vector3 to, float delay) {
    if (auto* rect = gameObject()->getComponent<engine::RectTransform>())
        return engine().tweens().anchorPos(rect, {to.x, to.y}, time, {.delay = delay});
    return engine().tweens().localMove(gameObject(), to, time, {.delay = delay});
}

void ToolEntrance::onCreate() {
    // Read before the object is moved, since both slides are measured from it: a place at x 1 with
    // the default offset waits at x 9 and comes in to 1.
    place_ = position();
    shown_ = onStage;
    if (onStage) return;
    const engine::Vector3 away = place_ + fromOffset;
    if (auto* rect = gameObject()->getComponent<engine::RectTransform>()) rect->anchoredPosition = {away.x, away.y};
    else gameObject()->setLocalPosition(away);
}

void ToolEntrance::InitiateObject() {
    // Cancels a departure still waiting for the finger, which onUpdate would otherwise start after
    // this arrival.
    leaving_ = false;
    std::string& line = engine::Log::compose();
    gameObject()->appendPath(line);
    line += " comes on stage";
    engine::Log::info(line);
    // The finished tool is let go (its release takes it home) and no press held across the
    // hand-over reaches this station's tools.
    engine().endPointerHold();
    // This station comes once the ones it follows have left the place.
    float wait = 0;
    for (engine::GameObject* station : previous) {
        if (!station) continue;
        // shown_ has to be read before Leave clears it. A station already off stage adds no wait;
        // two on stage with times 0.6 and 0.4 give 0.6.
        if (auto* before = station->getComponent<ToolEntrance>(); before && before->shown_)
            wait = std::max(wait, before->time);
        engine().sendMessage(station, "Leave");
    }
    shown_ = true;
    if (clip)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayIndependentSound(clip);
    engine::TweenHandle in = slideTo(place_, wait);
    if (arrivedTarget && !arrivedEvent.empty()) {
        // The event is read when the slide ends (scene data, it stays as it is), so the
        // action stays small enough to live in the tween.
        engine::Ref<engine::GameObject> target(arrivedTarget);
        // The Ref turns null if the target is destroyed during the slide, and then nothing is
        // sent.
        in.onComplete([this, target] {
            if (engine::GameObject* t = target.get()) engine().sendMessage(t, arrivedEvent);
        });
    }
}

bool ToolEntrance::heldByFinger() const {
    const engine::GameObject* held = engine().pointerHolding();
    return held && (held == gameObject() || held->isChildOf(gameObject()));
}

void ToolEntrance::Leave() {
    shown_ = false;
    leaving_ = heldByFinger();
    if (!leaving_) slideTo(place_ + fromOffset);
}

void ToolEntrance::onUpdate() {
    if (leaving_ && !heldByFinger()) {
        // Cleared so that the slide starts once rather than again on each frame.
        leaving_ = false;
        slideTo(place_ + fromOffset);
    }
}
