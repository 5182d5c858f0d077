/*
 * Carries an ingredient to the bowl one scoop at a time. After an accepted drop each step starts
 * from the previous tween's completion: tilt, pour, tilt back, go home, then CallNext, which
 * either refills the spoon or hands over. The counter spoonTurnCount ties the rounds together: it
 * picks the bowl level for the pour and, once raised, decides whether another scoop follows. The
 * number of entries in matPosStepsInBowl is therefore the number of scoops.
 */
#include "cooking/DragForFlourSpoon.h"

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenManager.h"
#include "shell/SoundManager.h"
#include "ui/HandHint.h"

void DragForFlourSpoon::describe(engine::TypeBuilder<DragForFlourSpoon>& b) {
    using Self = DragForFlourSpoon;
    b.name("DragForFlourSpoon")
        .field("isDragWork", &Self::isDragWork)
        .field("oldPosInScene", &Self::oldPosInScene)
        .field("bowlPostionParent", &Self::bowlPostionParent)
        .field("matInSpoon", &Self::matInSpoon)
        .field("matInBowl", &Self::matInBowl)
        .field("matPosStepsInBowl", &Self::matPosStepsInBowl)
        .field("matofSpoonBowl", &Self::matofSpoonBowl)
        .field("matPosStepsofSpoonBowl", &Self::matPosStepsofSpoonBowl)
        .field("toolUpSpoonPosition", &Self::toolUpSpoonPosition)
        .field("toolUpSpoonRotation", &Self::toolUpSpoonRotation)
        .field("particleSystem", &Self::particleSystem)
        .field("audioClip", &Self::audioClip)
        .field("isPlayMusicAndParticles", &Self::isPlayMusicAndParticles)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("handHint", &Self::handHint)
        .op("PlayTiltingSound", &Self::PlayTiltingSound)
        .op("bakingInToBowl", &Self::bakingInToBowl)
        .op("TiltBackToNormal", &Self::TiltBackToNormal)
        .op("OutOfTheScene", &Self::OutOfTheScene)
        .op("CallNext", &Self::CallNext)
        .op("ResetCount", &Self::ResetCount);
}

void DragForFlourSpoon::onCreate() {
    findCorners(bowlPostionParent, "bowlPostionParent");
    requireWiring({{"matInSpoon", matInSpoon}, {"matInBowl", matInBowl}, {"matofSpoonBowl", matofSpoonBowl}});
    // With no steps CallNext would compare 1 with 0 after the first scoop and go on refilling
    // without reaching the hand-over.
    if (matPosStepsInBowl.empty()) reportWiring("matPosStepsInBowl is empty: the spoon needs at least one scoop");
    if (matPosStepsofSpoonBowl.size() < matPosStepsInBowl.size())
        reportWiring("matPosStepsofSpoonBowl holds fewer entries than matPosStepsInBowl");
}

void DragForFlourSpoon::showSwipe() {
    // The hint is optional, so a spoon without one works the same and shows nothing.
    if (handHint) handHint->ShowSwipeHint();
}

void DragForFlourSpoon::hideSwipe() {
    if (handHint) handHint->HideSwipeHint();
}

void DragForFlourSpoon::onPointerDown() {
    pressed();
    hideSwipe();
}

void DragForFlourSpoon::onPointerDrag() { followPointer(isDragWork, kDragDepth); }

void DragForFlourSpoon::onPointerUp() {
    released();
    if (!isDragWork) return;
    if (!insideDropArea(gameObject()->position())) {
        returnHome(oldPosInScene);
        showSwipe();
        return;
    }
    // The gate shuts in the same call that starts the move, so dragging cannot pull the spoon away
    // from its tweens.
    engine().tweens().localMove(gameObject(), toolUpSpoonPosition, 1.0f).onComplete(then(&DragForFlourSpoon::tiltOverBowl));
    isDragWork = false;
    hideSwipe();
}

// Sound and pouring wait until the tilt is finished. Two calls are needed at that point, hence a
// lambda in place of then().
void DragForFlourSpoon::TiltObj(engine::Vector3 targetRotation) {
    engine()
        .tweens()
        .localRotate(gameObject(), targetRotation, 0.5f, engine::RotateMode::LocalAxisAdd)
        .onComplete([self = engine::Ref<DragForFlourSpoon>(this)] {
            // The Ref is tested because the spoon may be gone by the time the half second is over.
            if (!self) return;
            self->PlayTiltingSound();
            self->bakingInToBowl();
        });
}

void DragForFlourSpoon::PlayTiltingSound() {
    if (!isPlayMusicAndParticles) return;
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(audioClip);
}

void DragForFlourSpoon::bakingInToBowl() {
    if (isPlayMusicAndParticles && particleSystem) particleSystem->Play();
    // The count still holds the scoops finished before this one, so the first pour uses entry 0
    // and the second entry 1.
    const size_t k = static_cast<size_t>(spoonTurnCount);
    engine::TweenManager& tw = engine().tweens();
    // A scoop past the steps (scene data too short, reported at creation) pours in place.
    engine::Vector3 level = k < matPosStepsInBowl.size() ? matPosStepsInBowl[k]
                            : (matInBowl ? matInBowl->localPosition() : engine::Vector3{});
    // The rest of the chain hangs on this move's completion, so it is started even when the level
    // equals the present position. The spoon's contents shrink over the same half second.
    tw.localMove(matInBowl, level, 0.5f).onComplete(then(&DragForFlourSpoon::TiltBackToNormal));
    tw.localScale(matInSpoon, engine::Vector3::zero(), 0.5f);
}

void DragForFlourSpoon::TiltBackToNormal() {
    // The same flag that let the sound and particles start guards stopping them, so a spoon
    // without effects does not cut off a sound played by something else.
    if (isPlayMusicAndParticles) {
        if (particleSystem) particleSystem->Stop();
        if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
    }
    // The target is an absolute zero rotation, so the tilt is undone without knowing how far the
    // spoon was turned.
    engine()
        .tweens()
        .localRotate(gameObject(), engine::Vector3::zero(), 0.5f, engine::RotateMode::Shortest)
        .onComplete(then(&DragForFlourSpoon::OutOfTheScene));
}

void DragForFlourSpoon::OutOfTheScene() {
    engine().tweens().localMove(gameObject(), oldPosInScene, 0.5f).onComplete(then(&DragForFlourSpoon::CallNext));
}

void DragForFlourSpoon::CallNext() {
    engine::Log::info("4");
    // Raised before the test: with three steps the count becomes 1 and 2, which refill, then 3,
    // which hands over. The test is for equality, so a count beyond the number of steps would
    // refill again.
    const size_t k = static_cast<size_t>(++spoonTurnCount);
    engine::TweenManager& tw = engine().tweens();
    if (k != matPosStepsInBowl.size()) {
        showSwipe();
        // The source bowl's contents drop to the entry for the coming scoop, so entry 0 is not
        // read here. If the list is too short they stay where they are.
        if (k < matPosStepsofSpoonBowl.size()) tw.localMove(matofSpoonBowl, matPosStepsofSpoonBowl[k], 0.5f);
        // The next round waits for refilled, which runs once the spoon's contents are back at full
        // size.
        tw.localScale(matInSpoon, engine::Vector3::one(), 0.5f).onComplete(then(&DragForFlourSpoon::refilled));
        return;
    }
    // CallNext can also be called from the scene, when the spoon may not be home yet. The message
    // does not wait for this move.
    tw.localMove(gameObject(), oldPosInScene, 0.5f);
    handOver(nextTool, nextToolEvent);
}
