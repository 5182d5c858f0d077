/*
 * Runs a two-stage drag in which the value of taskNumCompleted at release picks the drop area and
 * the place a miss returns to. A drop that hits goes through settle, which shuts the IsDragWork
 * gate and leaves the rest to the end of the move tween: that calls the stage's completion method,
 * which sends the hand-over. Only the first completion reopens the gate, so the second drag can
 * start from the new resting place.
 */
#include "cooking/DragDual.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

void DragDual::describe(engine::TypeBuilder<DragDual>& b) {
    using Self = DragDual;
    b.name("DragDual")
        .field("IsDragWork", &Self::IsDragWork)
        .field("oldPos", &Self::oldPos)
        .field("toopupPos", &Self::toopupPos)
        .field("toopupScale", &Self::toopupScale)
        .field("nextTool", &Self::nextTool)
        .field("firstTaskCompleteEvent", &Self::firstTaskCompleteEvent)
        .field("secondTaskCompleteEvent", &Self::secondTaskCompleteEvent)
        .field("area1Parent", &Self::area1Parent)
        .field("area2Parent", &Self::area2Parent)
        .op("InitiateObject", &Self::InitiateObject)
        .op("ActivateTheHint", &Self::ActivateTheHint)
        .op("DeActivateTheHint", &Self::DeActivateTheHint)
        .op("FirstTaskCompleted", &Self::FirstTaskCompleted)
        .op("SecondTaskCompleted", &Self::SecondTaskCompleted);
}

void DragDual::onCreate() {
    findCorners(area1Parent, "area1Parent");
    // Area 2 needs its own slots because insideDropArea reads the inherited ones, which hold area
    // 1.
    findCorners(area2Parent, "area2Parent", {&bowlBL2, &bowlBR2, &bowlTR2, &bowlTL2});
}

void DragDual::InitiateObject() {
    ActivateTheHint();
    IsDragWork = true;
    if (initDelegate) initDelegate();
}

void DragDual::FirstTaskCompleted() {
    // Reopens the gate settle closed; gate and count are both set before the message goes out.
    IsDragWork = true;
    taskNumCompleted = 1;
    handOver(nextTool, firstTaskCompleteEvent, gameObject());
}

void DragDual::SecondTaskCompleted() { handOver(nextTool, secondTaskCompleteEvent, gameObject()); }

// The pulse stops only once the finger moves: a press held still keeps it, so the press's
// own point is the one the drag frames compare with.
void DragDual::onPointerDown() {
    pressed();
    currentPosition = pointerScreen();
    engine::Log::info(gameObject()->name());
}

void DragDual::onPointerDrag() {
    engine::Vector3 target;
    // Subscribers to the move event are called even while the gate is shut.
    if (!dragOnChange(IsDragWork, currentPosition, kDragDepth, target)) return;
    DeActivateTheHint();
    gameObject()->setPosition(target);
}

void DragDual::settle(engine::Vector3 to, void (DragDual::*done)()) {
    // Shut before the tweens start, so a new press cannot pull the tool away during the 0.5 s
    // move.
    IsDragWork = false;
    engine::Log::info("InArea");
    engine::TweenManager& tw = engine().tweens();
    tw.localScale(gameObject(), toopupScale, 0.5f);
    tw.localMove(gameObject(), to, 0.5f).onComplete(then(done));
    DeActivateTheHint();
}

void DragDual::onPointerUp() {
    // Comes before the gate check, so a release is announced even when no drop is judged.
    released();
    if (!IsDragWork) return;
    engine::Vector3 p = gameObject()->position();
    if (taskNumCompleted == 0) {
        if (insideDropArea(p)) return settle(toopupPos, &DragDual::FirstTaskCompleted);
        returnHome(oldPos);
    } else if (taskNumCompleted == 1) {
        if (insideArea(p, bowlBL2.get(), bowlTR2.get())) return settle(oldPos, &DragDual::SecondTaskCompleted);
        returnHome(toopupPos);
    } else {
        return;
    }
    // Reached only after a miss, as a hit returns through settle.
    ActivateTheHint();
}
