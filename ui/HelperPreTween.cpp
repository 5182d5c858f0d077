/*
 * Plays a UI element's entrance with two tweens started together on the first frame: a very short
 * push to the side and a delayed jump back. Without a RectTransform both steps are skipped.
 */
#include "ui/HelperPreTween.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"

void HelperPreTween::describe(engine::TypeBuilder<HelperPreTween>& b) {
    using Self = HelperPreTween;
    b.name("HelperPreTween")
        .field("isMoveRight", &Self::isMoveRight)
        .field("delay", &Self::delay)
        .field("jumpForce", &Self::jumpForce)
        .op("MoveFromToOrignalPos", &Self::MoveFromToOrignalPos);
}

void HelperPreTween::onCreate() {
    originalPosObjRect = getComponent<engine::RectTransform>();
    if (!originalPosObjRect)
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": no RectTransform to move");
}

void HelperPreTween::onStart() {
    if (!originalPosObjRect) return;
    // A tween and not an assignment, so the next call still reads the resting place as its target:
    // an element at x 200 goes to -800 and jumps back to 200.
    engine().tweens().anchorPos(originalPosObjRect, {isMoveRight ? 1000.f : -1000.f, 0}, 0.01f, {.relative = true});
    MoveFromToOrignalPos();
}

void HelperPreTween::MoveFromToOrignalPos() {
    if (!originalPosObjRect) return;
    engine().tweens().anchorJump(originalPosObjRect, originalPosObjRect->anchoredPosition, 500, 1, 1, {.delay = delay});
}
