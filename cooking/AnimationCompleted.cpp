/*
 * Ends an animated step when the clip's data calls OnAnimationCompleted: the object freezes on its
 * final sprite, then a message goes on to the next object. The parts fail separately: a missing
 * Animator is passed over in silence, a missing SpriteRenderer is logged, and in both cases the
 * hand-over still goes ahead.
 */
#include "cooking/AnimationCompleted.h"

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

void AnimationCompleted::describe(engine::TypeBuilder<AnimationCompleted>& b) {
    b.name("AnimationCompleted")
        .field("lastSprite", &AnimationCompleted::lastSprite).names("Sprite")
        .field("nextTool", &AnimationCompleted::nextTool)
        .field("nextToolEvent", &AnimationCompleted::nextToolEvent)
        .op("OnAnimationCompleted", &AnimationCompleted::OnAnimationCompleted);
}

void AnimationCompleted::OnAnimationCompleted() {
    // The animator is stopped before the sprite is set, so that lastSprite is the picture that
    // stays.
    if (auto* animator = gameObject()->getComponent<engine::Animator>()) {
        animator->setEnabled(false);
        animator->speed = 0;
    }
    if (auto* sprite = gameObject()->getComponent<engine::SpriteRenderer>()) sprite->sprite = lastSprite;
    else engine::Log::error("AnimationCompleted on \"" + gameObject()->path() + "\": no SpriteRenderer to show lastSprite on");
    if (nextToolEvent.empty()) return;
    // A message with nowhere to go would be lost without a word.
    if (!nextTool) {
        engine::Log::error("AnimationCompleted on \"" + gameObject()->path() + "\": nextToolEvent \"" + nextToolEvent +
                           "\" has no nextTool");
        return;
    }
    engine().sendMessage(nextTool, nextToolEvent, {}, true);
}
