/*
 * Runs one pour as a chain of tween completions shared with PourTool. An accepted release closes
 * the gate and starts the flight; its completion enters PourTool's tilt, which calls back
 * ObjectReachedTargetRotation here to pour. The pour's completion goes through
 * TargetMaterialScaleCompleted and ends in TaskDone here. A step that did not attach its callback
 * would stop the chain with the gate closed.
 */
#include "masks/DragPacket.h"

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenManager.h"

void DragPacket::describe(engine::TypeBuilder<DragPacket>& b) {
    using Self = DragPacket;
    b.name("DragPacket")
        .field("oldPos", &Self::oldPos)
        .field("area", &Self::area)
        .field("targetRotation", &Self::targetRotation)
        .field("targetPosition", &Self::targetPosition)
        .field("targetScale", &Self::targetScale)
        .field("isTrgtMatMove", &Self::isTrgtMatMove)
        .field("targetMaterial", &Self::targetMaterial)
        .field("targetMaterialScale", &Self::targetMaterialScale)
        .field("targetMaterialScaleTime", &Self::targetMaterialScaleTime)
        .field("targetMaterialPos", &Self::targetMaterialPos)
        .field("IsDragWork", &Self::IsDragWork)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("bowlMaterial", &Self::bowlMaterial)
        .field("bowlMaterialMove", &Self::bowlMaterialMove)
        .field("turn", &Self::turn)
        .field("Type", &Self::Type)
        .field("toolSprite", &Self::toolSprite).names("Sprite")
        .field("particles", &Self::particles)
        .field("TESTMODE", &Self::TESTMODE)
        .field("audioClip", &Self::audioClip)
        .field("comPosition", &Self::comPosition)
        .field("oldPosNew", &Self::oldPosNew)
        .field("EventJustBeforeDrag", &Self::EventJustBeforeDrag)
        .field("justBeforeDrag_EventObj", &Self::justBeforeDrag_EventObj)
        .field("justBeforeDrag_EventName", &Self::justBeforeDrag_EventName);
    describeShared(b);
}

void DragPacket::onCreate() {
    checkPourWiring();
    // The pour tweens targetMaterial without a null check, unlike bowlMaterial, so it is required
    // here in every style.
    requireWiring({{"targetMaterial", targetMaterial}});
}

void DragPacket::setShadow(bool shown) {
    if (engine::GameObject* shadow = gameObject()->findChild("Parent/Shadow")) shadow->setActive(shown);
}

void DragPacket::ActivateTheHint() {
    setShadow(true);
    PourTool::ActivateTheHint();
}

void DragPacket::DeActivateTheHint() {
    PourTool::DeActivateTheHint();
    setShadow(false);
}

// No event on release: ActionUpEvent comes when the pour starts.
void DragPacket::onPointerUp() {
    if (!IsDragWork) return;
    showCursor();
    // A refused drop leaves IsDragWork true, so the container can be grabbed again even on its way
    // home.
    if (!insideDropArea(gameObject()->position())) return refused();  // to oldPos whatever comPosition says
    // Closed before the flight starts: a press or drag during the chain would otherwise move the
    // container against its tweens.
    IsDragWork = false;
    DeActivateTheHint();
    if (EventJustBeforeDrag && justBeforeDrag_EventObj)
        engine().sendMessage(justBeforeDrag_EventObj, justBeforeDrag_EventName, {}, true);
    engine()
        .tweens()
        .localMove(gameObject(), targetPosition, 0.5f)
        .onComplete(then(&DragPacket::ObjectReachedTargetPosition));
}

void DragPacket::ObjectReachedTargetRotation() {
    engine::TweenManager& tw = engine().tweens();
    startStyle();
    // Runs beside the pour for the same time but carries no callback, so the chain never waits for
    // it.
    if (Type == TYPE::Type3 && bowlMaterial) tw.localMove(bowlMaterial, bowlMaterialMove, targetMaterialScaleTime);
    ActionUpEvent.raise();
    // Just one of the two tweens is made, and the chain hangs on it. A time of 1.5 lasts 1.5 s
    // either way, and Type2 then hops every 0.5 s.
    engine::TweenHandle pour = isTrgtMatMove ? tw.localMove(targetMaterial, targetMaterialPos, targetMaterialScaleTime)
                                             : tw.localScale(targetMaterial, targetMaterialScale, targetMaterialScaleTime);
    pour.onComplete(then(&DragPacket::TargetMaterialScaleCompleted));
    startEffects();
}

void DragPacket::TaskDone() {
    if (Type != TYPE::None) returnHome(comPosition == ComPosition::newPos ? oldPosNew : oldPos);
    // Called straight after returnHome, not from a completion, so the next tool does not wait for
    // this one to arrive.
    if (handsOver()) handOver(nextTool, nextToolEvent);
}
