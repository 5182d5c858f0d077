/*
 * Moves the piping bag with the pointer and pauses the piping tweens by id, so the pause reaches
 * every tween that carries the id, not just those on the bag.
 */
#include "cooking/DragForPipebag.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

void DragForPipebag::describe(engine::TypeBuilder<DragForPipebag>& b) {
    using Self = DragForPipebag;
    b.name("DragForPipebag")
        .field("IsDragWork", &Self::IsDragWork)
        .field("bowlPostionParent", &Self::bowlPostionParent)
        .op("InitiateObject", &Self::InitiateObject)
        .op("StopPipebagAnim", &Self::StopPipebagAnim);
}

void DragForPipebag::onCreate() { findCorners(bowlPostionParent, "bowlPostionParent"); }

void DragForPipebag::InitiateObject() {
    engine().tweens().localMove(gameObject(), kWorkingPosition, 0.5f);
    IsDragWork = true;
    if (initDelegate) initDelegate();
}

void DragForPipebag::StopPipebagAnim() { engine().tweens().pause(kAnimId); }

void DragForPipebag::onPointerDrag() {
    engine::Vector3 target;
    // dragOnChange has raised ActionMoveEvent by the time it returns false, so subscribers also
    // hear of shut-gate and still frames.
    if (!dragOnChange(IsDragWork, currentPosition, kDragDepth, target)) return;
    if (!insideDropArea(gameObject()->position())) StopPipebagAnim();
    gameObject()->setPosition(target);
}

void DragForPipebag::onPointerUp() {
    released();
    StopPipebagAnim();
}
