/*
 * Drives the cut on another object's animator while the knife is in its area, and sends the knife
 * home after a release. InitiateObject opens the gate and starts the hint, which the next press or
 * release ends. With the gate shut the pointer handlers return before doing anything.
 */
#include "cooking/DragKnife.h"

#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/tween/TweenManager.h"

void DragKnife::describe(engine::TypeBuilder<DragKnife>& b) {
    using Self = DragKnife;
    b.name("DragKnife")
        .field("oldPos", &Self::oldPos)
        .field("area", &Self::area)
        .field("targetMaterial", &Self::targetMaterial)
        .field("isInstantiate", &Self::isInstantiate)
        .field("triggerName", &Self::triggerName)
        .field("IsDragWork", &Self::IsDragWork)
        .op("InitiateObject", &Self::InitiateObject)
        .op("ActivateTheHint", &Self::ActivateTheHint)
        .op("DeActivateTheHint", &Self::DeActivateTheHint);
}

void DragKnife::onCreate() {
    findCorners(area, "area");
    // The order matters: when the target is unset, requireWiring returns false and the && skips
    // the getComponent call on it.
    if (requireWiring({{"targetMaterial", targetMaterial}}) && !targetMaterial->getComponent<engine::Animator>())
        reportWiring("targetMaterial \"" + targetMaterial->path() + "\" has no Animator");
}

void DragKnife::onStart() {
    if (isInstantiate) InitiateObject();
}

void DragKnife::InitiateObject() {
    ActivateTheHint();
    IsDragWork = true;
    if (initDelegate) initDelegate();
}

float DragKnife::GetAnimLenghtTime(engine::GameObject* animator, const std::string& clipName) const {
    auto* a = animator ? animator->getComponent<engine::Animator>() : nullptr;
    if (!a) return 0;
    float length = 0;
    for (const engine::AnimationClip& clip : a->clips())
        if (clip.name == clipName) length = clip.length;
    return length;
}

void DragKnife::setCutSpeed(float speed) {
    if (auto* a = targetMaterial ? targetMaterial->getComponent<engine::Animator>() : nullptr) a->speed = speed;
}

void DragKnife::onPointerDown() {
    if (!IsDragWork) return;
    pressed();
    DeActivateTheHint();
}

void DragKnife::onPointerDrag() {
    if (!IsDragWork) return;
    gameObject()->setPosition(dragTarget(kDragDepth));
    ActionMoveEvent.raise();
    // Tested after the move, so the cut starts in the very frame that brings the knife inside.
    if (!insideDropArea(gameObject()->position())) {
        setCutSpeed(0);
        return;
    }
    if (triggerName.empty()) return;
    setCutSpeed(1);
    if (auto* a = targetMaterial ? targetMaterial->getComponent<engine::Animator>() : nullptr) a->SetTrigger(triggerName);
}

void DragKnife::onPointerUp() {
    if (!IsDragWork) return;
    showCursor();
    setCutSpeed(0);
    // The scale settles while the knife slides home; the two tweens drive different properties and
    // can overlap.
    DeActivateTheHint();
    returnHome(oldPos);
}
