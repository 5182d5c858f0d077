/*
 * Measures the use of a tool and sends one message when its goal is met. It listens to the tool's
 * events: moved adds up frame time, releasedTool serves goals without a duration, and both end in
 * reach. The time counted and the reached flag are the shared state from which the progress and
 * the visible stage follow.
 */
#include "cooking/DragGoal.h"

#include <algorithm>

#include "cooking/DragTool.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "shell/SoundManager.h"

void DragGoal::describe(engine::TypeBuilder<DragGoal>& b) {
    b.name("DragGoal")
        .field("tool", &DragGoal::tool)
        .field("area", &DragGoal::area)
        .field("seconds", &DragGoal::seconds)
        .field("needsPlaying", &DragGoal::needsPlaying)
        .field("clip", &DragGoal::clip)
        .field("stages", &DragGoal::stages)
        .field("doneClip", &DragGoal::doneClip)
        .field("nextTool", &DragGoal::nextTool)
        .field("nextToolEvent", &DragGoal::nextToolEvent);
}

void DragGoal::onStart() {
    DragTool* watched = tool ? tool->getComponent<DragTool>() : nullptr;
    if (!watched || !area) {
        engine::Log::error("DragGoal on \"" + gameObject()->path() + "\": needs a tool with a kitchen tool behaviour and an area");
        return;
    }
    watched_ = engine::Ref<DragTool>(watched);
    moveSubscription_ = watched->addActionMoveEvent([this] { moved(); });
    upSubscription_ = watched->addActionUpEvent([this] { releasedTool(); });
    showStages();
}

void DragGoal::onDestroy() {
    // The reference is empty when the tool was destroyed first or onStart gave up, and then there
    // is nothing to unsubscribe from.
    if (DragTool* watched = watched_.get()) {
        watched->removeActionMoveEvent(moveSubscription_);
        watched->removeActionUpEvent(upSubscription_);
    }
}

float DragGoal::progress() const {
    if (reached_) return 1;
    return seconds > 0 ? std::min(1.f, done_ / seconds) : 0.f;
}

bool DragGoal::counts() const {
    if (needsPlaying && !needsPlaying->isEmitting()) return false;
    return tool && DragTool::insideArea(tool->position(), area);
}

void DragGoal::moved() {
    const engine::Vector3 pointer = engine().input().mousePosition();
    const bool pointerMoved = pointerKnown_ && !DragTool::samePoint(pointer, lastPointer_);
    lastPointer_ = pointer;
    pointerKnown_ = true;
    // The first frame of a drag has no earlier pointer position to compare with, so it only
    // records one and does not count.
    if (!pointerMoved || !counts()) return;
    if (clip)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayMusicInDrag(clip);
    if (reached_ || seconds <= 0) return;
    done_ += engine().time().deltaTime();
    showStages();
    if (done_ >= seconds) reach();
}

void DragGoal::releasedTool() {
    // Forgetting the pointer keeps the jump to the next press from counting as movement.
    pointerKnown_ = false;
    if (clip)
        if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
    if (!reached_ && seconds <= 0 && counts()) reach();
}

void DragGoal::showStages() {
    if (stages.empty()) return;
    const size_t n = stages.size();
    // With 3 stages a progress of 0.5 gives 1.5, cut to index 1; a progress of 1 gives 3, which
    // the min brings back to the last index, 2.
    const size_t shown = std::min(n - 1, static_cast<size_t>(progress() * static_cast<float>(n)));
    for (size_t k = 0; k < n; ++k)
        if (stages[k] && stages[k]->activeSelf() != (k == shown)) stages[k]->setActive(k == shown);
}

void DragGoal::reach() {
    // Set first, so that progress returns 1 and showStages picks the last stage even when seconds
    // is 0.
    reached_ = true;
    showStages();
    if (doneClip)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayIndependentSound(doneClip);
    if (nextTool && !nextToolEvent.empty()) engine().sendMessage(nextTool, nextToolEvent);
}
