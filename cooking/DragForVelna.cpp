/*
 * Rolls the dough while the pin is dragged: drag frames set the speed of the dough's animator and
 * fire its trigger, and the release chooses between resting in the area and sliding home. The gate
 * covers the movement and the drop handling, while the press, move and release events are raised
 * regardless. The area is tested only on release, so the dough rolls wherever the pin is dragged.
 */
#include "cooking/DragForVelna.h"

#include "masks/DetermineIsMouseMoving.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"

void DragForVelna::describe(engine::TypeBuilder<DragForVelna>& b) {
    using Self = DragForVelna;
    b.name("DragForVelna")
        .field("isDragWork", &Self::isDragWork)
        .field("bowlPostionParent", &Self::bowlPostionParent)
        .field("oldPosInScene", &Self::oldPosInScene)
        .field("material", &Self::material)
        .field("trigger", &Self::trigger)
        .op("InitiateObject", &Self::InitiateObject);
}

void DragForVelna::onCreate() {
    findCorners(bowlPostionParent, "bowlPostionParent");
    if (material && !dough()) reportWiring("material \"" + material->path() + "\" has no Animator");
}

engine::Animator* DragForVelna::dough() const { return material ? material->getComponent<engine::Animator>() : nullptr; }

void DragForVelna::InitiateObject() {
    isDragWork = true;
    if (initDelegate) initDelegate();
}

void DragForVelna::onPointerDrag() {
    engine::Vector3 target = dragTarget();  // the depth of the press
    ActionMoveEvent.raise();
    if (!isDragWork) return;
    gameObject()->setPosition(target);
    engine::Animator* animator = dough();
    // The dough is optional: without an Animator the pin has already followed the pointer and
    // nothing rolls.
    if (!animator) return;
    if (DetermineIsMouseMoving::MouseIsMoving()) {
        animator->speed = 1;
        animator->SetTrigger(trigger);
    } else {
        animator->speed = 0;
    }
}

void DragForVelna::onPointerUp() {
    released();
    if (!isDragWork) return;
    if (!insideDropArea(gameObject()->position())) {
        returnHome(oldPosInScene);
        return;
    }
    engine::Log::info("In Area");
    if (engine::Animator* animator = dough()) animator->speed = 0;
}
