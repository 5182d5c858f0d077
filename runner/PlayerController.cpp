/*
 * Turns vertical drags into ring size, one fixed step per moving frame, and reports the tutorial's
 * two size marks to cusLevel1Manager. Those calls change isScaleUp and isScaleDown in turn, so the
 * tutorial steers the same two branches that normal play uses.
 */
#include "runner/PlayerController.h"

#include "masks/DetermineIsMouseMoving.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"
#include "runner/cusLevel1Manager.h"
#include "shell/PrefsKeys.h"

// Taken at creation, before a drag can change the scale.
void PlayerController::onCreate() { startScale_ = gameObject()->localScale(); }

void PlayerController::GrowToStartSize() {
    engine().tweens().localScale(gameObject(), startScale_, kRestoreSeconds, {.ease = engine::Ease::OutQuad});
}

void PlayerController::onUpdate() {
    engine::Input& input = engine().input();
    // A press sets the reference point, so a new drag is not compared with where the last one
    // ended.
    if (input.getMouseButtonDown(0)) oldPosition = input.mousePosition();
    if (!DetermineIsMouseMoving::MouseIsMoving() || !input.getMouseButton(0)) return;

    const engine::Vector3 pointer = input.mousePosition();
    const bool tutorial = engine().prefs().getInt(PrefsKeys::FirstPlay) == 0;
    engine::GameObject* ring = gameObject();

    if (isScaleUp) {
        engine::Vector3 s = ring->localScale();
        if (s.x < maxSize && pointer.y > oldPosition.y) {
            s = {s.x + kStep, s.y + kStep, s.z + kStep};
            ring->setLocalScale(s);
        }
        // s already includes this frame's step, so a ring going from 0.215 to 0.225 brings the
        // hint in the same frame.
        if (tutorial && s.x >= kDownHintScale) {
            engine::Log::info("Go Down");
            if (auto* manager = cusLevel1Manager::find(engine())) manager->ShowDownHint();
        }
    }
    // Read again: the down hint above may have just switched it on.
    if (isScaleDown) {
        engine::Vector3 s = ring->localScale();
        if (s.x > minSize && pointer.y < oldPosition.y) {
            s = {s.x - kStep, s.y - kStep, s.z - kStep};
            ring->setLocalScale(s);
        }
        if (tutorial && s.x <= kStartScale) {
            engine::Log::info("Start the game");
            if (auto* manager = cusLevel1Manager::find(engine())) manager->StartTheGame();
        }
    }
    // Stored even when a limit blocked the step, so turning the pointer back acts on the next
    // moving frame.
    oldPosition = pointer;
}

void PlayerController::ShatterTheRing() {
    engine::GameObject* ring = gameObject();
    // The breakable copy is child 1 only until the first break destroys it; by a later
    // break another child has moved into that slot and must be left alone.
    engine::GameObject* breakable = shattered_ ? nullptr : ring->child(1);
    shattered_ = true;
    if (breakable) {
        if (auto* mesh = breakable->getComponent<engine::MeshRenderer>()) mesh->setEnabled(true);
        // The burst needs the copy to be there still, so the message goes out before the destroy.
        engine().broadcastMessage(breakable, "Explode");
        engine().destroy(breakable);
    }
    if (engine::GameObject* visible = ring->child(0)) visible->setActive(false);
}
