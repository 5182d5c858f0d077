#include "masks/PeelingPipebag.h"

#include "masks/Stamping.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

void PeelingPipebag::describe(engine::TypeBuilder<PeelingPipebag>& b) {
    using Self = PeelingPipebag;
    b.name("PeelingPipebag")
        .field("IsDragWork", &Self::IsDragWork)
        .field("mask", &Self::mask)
        .field("maskParent", &Self::maskParent)
        .field("hint", &Self::hint)
        .field("totalMask", &Self::totalMask).range(0, 10000)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .op("InitiateObject", &Self::InitiateObject)
        .op("MaskingCompleted", &Self::MaskingCompleted);
}

void PeelingPipebag::onCreate() { requireWiring({{"mask", mask}, {"maskParent", maskParent}}); }

void PeelingPipebag::InitiateObject() {
    engine().tweens().localMove(gameObject(), kWorkingPosition, 0.5f);
    // Open at once, not when the slide ends, so a drag can already stamp during the 0.5 s.
    IsDragWork = true;
}

void PeelingPipebag::MaskingCompleted() {
    maskingCount = 0;
    handOver(nextTool, nextToolEvent);
}

// The sample is the bag's world position (the same as its local one when its parent stands
// at the world origin, as the scene places it), so a parent elsewhere still stamps under
// the bag.
void PeelingPipebag::onPointerDrag() {
    engine::Vector3 target = dragTarget(kDragDepth);
    ActionMoveEvent.raise();
    if (!IsDragWork) return;
    currentMousePosition = gameObject()->position();
    if (!stamping::samePosition(currentMousePosition, previousMousePosition)) {
        engine::Log::info("Mouse is Moving");
        auto hit = stamping::pointQuery(engine(), {currentMousePosition.x, currentMousePosition.y});
        // Icing already laid there (its stamps carry colliders) takes no more: the count
        // measures the iced length, not the time spent over one spot.
        if (hit && !stamping::isStampOf(*hit->collider->gameObject(), mask)) {
            if (hint) hint->HideSwipeHint();
            if (mask && maskParent) {
                stamping::stamp(engine(), *mask, maskParent, hit->point);
                ++maskingCount;
                if (maskingCount == totalMask) {
                    engine::Log::info("Masking Complted");
                    MaskingCompleted();
                }
            }
        }
    } else {
        engine::Log::info("Mouse is Still");
    }
    previousMousePosition = currentMousePosition;
    gameObject()->setPosition(target);
}
