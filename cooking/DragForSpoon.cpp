/*
 * Turns pointer movement into stirring: a moved drag frame places the spoon and switches the
 * mixture's animation, wobble and sound by where the spoon stands. InitiateObject arms a one-shot
 * trigger, which the first moved frame inside the bowl spends. Two areas are at work: the corners
 * found in onCreate decide whether it stirs, the BL/TR markers how far the spoon can go.
 */
#include "cooking/DragForSpoon.h"

#include <algorithm>

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteWobble.h"
#include "platform/tween/TweenManager.h"
#include "shell/SoundManager.h"

void DragForSpoon::describe(engine::TypeBuilder<DragForSpoon>& b) {
    using Self = DragForSpoon;
    b.name("DragForSpoon")
        .field("IsDragWork", &Self::IsDragWork)
        .field("bowlPostionParent", &Self::bowlPostionParent)
        .field("TR", &Self::TR)
        .field("BL", &Self::BL)
        .field("materialInBowl", &Self::materialInBowl)
        .field("toolUpBowlPos", &Self::toolUpBowlPos)
        .field("trigger", &Self::trigger)
        .field("audioClip", &Self::audioClip)
        .op("InitiateObject", &Self::InitiateObject);
}

void DragForSpoon::onCreate() {
    findCorners(bowlPostionParent, "bowlPostionParent");
    requireWiring({{"TR", TR}, {"BL", BL}, {"materialInBowl[0]", materialInBowl.empty() ? nullptr : materialInBowl[0]}});
}

engine::Animator* DragForSpoon::mixtureAnimator() const {
    return materialInBowl.empty() || !materialInBowl[0] ? nullptr : materialInBowl[0]->getComponent<engine::Animator>();
}

void DragForSpoon::setStirring(bool on) {
    if (materialInBowl.empty() || !materialInBowl[0]) return;
    if (auto* animator = mixtureAnimator()) animator->speed = on ? 1.f : 0.f;
    if (auto* wobble = materialInBowl[0]->getComponent<engine::SpriteWobble>()) wobble->setEnabled(on);
}

void DragForSpoon::InitiateObject() {
    engine().tweens().localMove(gameObject(), toolUpBowlPos, 0.5f);
    IsDragWork = true;
    triggered = true;
    if (initDelegate) initDelegate();
}

void DragForSpoon::onPointerDown() { pressed(); }

void DragForSpoon::onPointerDrag() {
    // Taken before the event is raised, so a subscriber that moves the spoon does not change where
    // this frame puts it.
    engine::Vector3 target = dragTarget();
    ActionMoveEvent.raise();
    if (!IsDragWork) return;
    // A still frame holds the animation and the wobble but leaves a sound that is playing to run
    // on.
    if (!pointerMoved(currentPosition)) {
        setStirring(false);
        return;
    }
    SoundManager* sound = audioClip ? SoundManager::instance.get() : nullptr;
    if (insideDropArea(gameObject()->position())) {
        setStirring(true);
        if (triggered) {
            if (auto* animator = mixtureAnimator()) animator->SetTrigger(trigger);
            triggered = false;
        }
        if (sound) sound->PlayMusicInDrag(audioClip);
    } else {
        setStirring(false);
        if (sound) sound->StopPlaySingle();
    }
    if (BL && TR) {
        engine::Vector3 lo = BL->position(), hi = TR->position();
        // std::clamp needs a low bound no higher than the high one, and the max keeps that when
        // the markers are swapped: with lo.x 2 and hi.x -1 the range shrinks to 2..2 and x becomes
        // 2.
        target.x = std::clamp(target.x, lo.x, std::max(lo.x, hi.x));
        target.y = std::clamp(target.y, lo.y, std::max(lo.y, hi.y));
    }
    gameObject()->setPosition({target.x, target.y, 0});
}

void DragForSpoon::onPointerUp() {
    released();
    if (mixtureAnimator()) setStirring(false);
    if (audioClip)
        if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
}
