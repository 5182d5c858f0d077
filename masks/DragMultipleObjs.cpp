/*
 * Pours one dragged object into a list of targets, one drop at a time. index names the current
 * target and moves on only in TaskDone, so the order is that of the list and not of where the
 * object is dropped. IsDragWork is the gate: onPointerUp closes it when a pour begins, and
 * TaskDone opens it again while targets remain.
 */
#include "masks/DragMultipleObjs.h"

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenManager.h"

void DragMultipleObjs::describe(engine::TypeBuilder<DragMultipleObjs>& b) {
    using Self = DragMultipleObjs;
    b.name("DragMultipleObjs")
        .field("oldPos", &Self::oldPos)
        .field("area", &Self::area)
        .field("targetRotation", &Self::targetRotation)
        .field("targetPosition", &Self::targetPosition)
        .field("targetScale", &Self::targetScale)
        .field("targetMaterial", &Self::targetMaterial)
        .field("targetMaterialScale", &Self::targetMaterialScale)
        .field("targetMaterialScaleTime", &Self::targetMaterialScaleTime)
        .field("IsDragWork", &Self::IsDragWork)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("bowlMaterial", &Self::bowlMaterial)
        .field("bowlMaterialScale", &Self::bowlMaterialScale)
        .field("turn", &Self::turn)
        .field("Type", &Self::Type)
        .field("toolSprite", &Self::toolSprite).names("Sprite")
        .field("particles", &Self::particles)
        .field("TESTMODE", &Self::TESTMODE)
        .field("audioClip", &Self::audioClip);
    describeShared(b);
}

void DragMultipleObjs::onCreate() {
    checkPourWiring();
    if (targetMaterial.empty()) reportWiring("targetMaterial holds no target");
    for (size_t i = 0; i < targetMaterial.size(); ++i)
        if (!targetMaterial[i]) reportWiring("targetMaterial[" + std::to_string(i) + "] is not set");
    // With 3 targets and 2 positions, target() gives null for index 2, so the third drop starts
    // nothing and the final hand-over in TaskDone is not reached.
    if (targetPosition.size() < targetMaterial.size())
        reportWiring("targetPosition holds " + std::to_string(targetPosition.size()) + " positions for " +
                     std::to_string(targetMaterial.size()) + " targets");
}

// Null once index has run past either list; a negative index becomes a huge size_t and fails the
// same test. A non-null result therefore also makes targetPosition[index] valid.
engine::GameObject* DragMultipleObjs::target() const {
    size_t i = static_cast<size_t>(index);
    return i < targetMaterial.size() && i < targetPosition.size() ? targetMaterial[i] : nullptr;
}

void DragMultipleObjs::onPointerUp() {
    if (!IsDragWork) return;
    released();
    if (!insideDropArea(gameObject()->position())) return refused();
    if (!target()) return;  // every target poured (or the scene lacks one): reported at creation
    // Closed before the slide starts, so another release during the pour is ignored.
    IsDragWork = false;
    DeActivateTheHint();
    engine()
        .tweens()
        .localMove(gameObject(), targetPosition[static_cast<size_t>(index)], 0.5f)
        .onComplete(then(&DragMultipleObjs::ObjectReachedTargetPosition));
}

void DragMultipleObjs::ObjectReachedTargetRotation() {
    engine::TweenManager& tw = engine().tweens();
    startStyle();
    // The bowl grows by an amount, the target goes to a fixed scale: from (1, 1, 1) with
    // bowlMaterialScale (0.2, 0.2, 0), three finished pours leave the bowl at (1.6, 1.6, 1).
    if (Type == TYPE::Type3 && bowlMaterial)
        tw.localScale(bowlMaterial, bowlMaterial->localScale() + bowlMaterialScale, targetMaterialScaleTime);
    if (engine::GameObject* poured = target())
        tw.localScale(poured, targetMaterialScale, targetMaterialScaleTime)
            .onComplete(then(&DragMultipleObjs::TargetMaterialScaleCompleted));
    startEffects();
}

void DragMultipleObjs::TaskDone() {
    ++index;
    // The object stays where it is and IsDragWork stays false, so no further drop is taken.
    if (Type == TYPE::None) return;
    // With 3 targets, index 1 and 2 send the object home for another pour, and 3 moves it away and
    // hands over.
    if (static_cast<size_t>(index) == targetMaterial.size()) {
        engine().tweens().localMove(gameObject(), {50, 50, 0}, 0.5f);
        if (handsOver()) handOver(nextTool, nextToolEvent);
        return;
    }
    returnHome(oldPos);
    IsDragWork = true;
}
