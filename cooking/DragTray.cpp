/*
 * Carries a tray through press, drag and drop, with IsDragWork as the gate between them. While it
 * is true, the object can follow the pointer and a release is judged against the area. A drop
 * inside closes the gate and starts three tweens together, and the end of the move leads to
 * TaskCompleted, which messages the next tool. InitiateObject opens the gate again.
 */
#include "cooking/DragTray.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

void DragTray::describe(engine::TypeBuilder<DragTray>& b) {
    using Self = DragTray;
    b.name("DragTray")
        .field("IsDragWork", &Self::IsDragWork)
        .field("oldPos", &Self::oldPos)
        .field("toopupPos", &Self::toopupPos)
        .field("toopupScale", &Self::toopupScale)
        .field("toopupRotation", &Self::toopupRotation)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("bowlPostionParent", &Self::bowlPostionParent)
        .field("turn", &Self::turn)
        .op("InitiateObject", &Self::InitiateObject)
        .op("TaskCompleted", &Self::TaskCompleted);
}

void DragTray::onCreate() { requireWiring({{"bowlPostionParent", bowlPostionParent}}); }

void DragTray::onStart() {
    if (turn == Turn::AmIFirst) InitiateObject();
}

void DragTray::InitiateObject() {
    IsDragWork = true;
    if (initDelegate) initDelegate();
}

void DragTray::onPointerDown() {
    pressed();
    engine::Log::info(gameObject()->name());
}

void DragTray::onPointerDrag() {
    engine::Vector3 target;
    if (dragOnChange(IsDragWork, currentPosition, kDragDepth, target)) gameObject()->setPosition(target);
}

void DragTray::onPointerUp() {
    released();
    // A release while the tray is settling stops here, so it neither restarts the tweens nor sends
    // the tray home.
    if (!IsDragWork) return;
    if (!insideArea(gameObject()->position(), bowlPostionParent)) {
        returnHome(oldPos);
        return;
    }
    IsDragWork = false;
    engine::Log::info("InArea");
    engine::TweenManager& tw = engine().tweens();
    tw.localScale(gameObject(), toopupScale, 0.5f);
    tw.localRotate(gameObject(), toopupRotation, 0.5f, engine::RotateMode::Shortest);
    // Only the move carries the completion, so the hand-over happens once per drop, not once per
    // tween.
    tw.localMove(gameObject(), toopupPos, 0.5f).onComplete(then(&DragTray::TaskCompleted));
}
