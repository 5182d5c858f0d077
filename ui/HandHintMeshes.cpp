/*
 * Runs the same two hints as HandHint for a mesh hand, but switches the renderer, so the hand
 * appears and vanishes at once with no fade. It borrows HandHint's ids, so a pause or rewind made
 * by either class reaches the tweens of both. The position stored on the first frame is where
 * hiding the swipe sends the hand.
 */
#include "ui/HandHintMeshes.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"
#include "ui/HandHint.h"

void HandHintMeshes::describe(engine::TypeBuilder<HandHintMeshes>& b) {
    b.name("HandHintMeshes")
        .field("swipeHandToPos", &HandHintMeshes::swipeHandToPos)
        .field("scale", &HandHintMeshes::scale)
        .op("ShowClickHint", &HandHintMeshes::ShowClickHint)
        .op("HideClickHint", &HandHintMeshes::HideClickHint)
        .op("ShowSwipeHint", &HandHintMeshes::ShowSwipeHint)
        .op("HideSwipeHint", &HandHintMeshes::HideSwipeHint);
}

void HandHintMeshes::onCreate() {
    if (!gameObject()->getComponent<engine::MeshRenderer>())
        engine::Log::error("HandHintMeshes on \"" + gameObject()->path() + "\": needs a MeshRenderer to show the hand");
}

void HandHintMeshes::onStart() { oldPos = gameObject()->position(); }

// Only the renderer is switched; the object stays active. Without a MeshRenderer this does nothing
// and the tweens run all the same.
void HandHintMeshes::setShown(bool shown) {
    if (auto* mesh = gameObject()->getComponent<engine::MeshRenderer>()) mesh->setEnabled(shown);
}

void HandHintMeshes::ShowClickHint() {
    engine::TweenManager& tw = engine().tweens();
    tw.pause(HandHint::kClickPulseId);
    tw.rewind(HandHint::kClickPulseId);
    setShown(true);
    // Added to the current scale: 0.1 on a hand of scale 1 pulses between 1 and 1.1, one full beat
    // in 0.4 s.
    tw.localScale(gameObject(), {scale, scale, scale}, 0.2f,
                  {.loops = -1, .loopType = engine::LoopType::Yoyo, .relative = true, .id = HandHint::kClickPulseId});
}

void HandHintMeshes::HideClickHint() {
    setShown(false);
    engine().tweens().pause(HandHint::kClickPulseId);
}

void HandHintMeshes::ShowSwipeHint() {
    engine::TweenManager& tw = engine().tweens();
    tw.rewind(HandHint::kSwipeLoopId);
    setShown(true);
    // No ease is given, so the manager's default applies, where HandHint asks for a linear slide.
    tw.localMove(gameObject(), swipeHandToPos, 1,
                 {.loops = -1, .loopType = engine::LoopType::Yoyo, .id = HandHint::kSwipeLoopId});
}

void HandHintMeshes::HideSwipeHint() {
    setShown(false);
    // The mesh is already off, so the half-second return is not seen.
    ResetPosition();
}

// As HandHint's: a world position given to a local move.
void HandHintMeshes::ResetPosition() { engine().tweens().localMove(gameObject(), oldPos, 0.5f); }
