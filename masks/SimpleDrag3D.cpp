/*
 * Turns each drag frame into area bookkeeping, a raycast and a move, in that order. onPointerDrag
 * drives it: it gives visit the position the tool still has from earlier frames, then on moved
 * frames lets stamp place a clone before the object is shifted. visit keeps its progress in
 * CompltedCount and ends in MaskingCompleted, which hands over to the next tool. The public resets
 * put that count back to zero.
 */
#include "masks/SimpleDrag3D.h"

#include "masks/Stamping.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

void SimpleDrag3D::describe(engine::TypeBuilder<SimpleDrag3D>& b) {
    using Self = SimpleDrag3D;
    b.name("SimpleDrag3D")
        .field("IsDragWork", &Self::IsDragWork)
        .field("raycastObject", &Self::raycastObject)
        .field("targetName", &Self::targetName)
        .field("mask", &Self::mask)
        .field("maskParent", &Self::maskParent)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("listCompltedAreas", &Self::listCompltedAreas)
        .op("MaskingCompleted", &Self::MaskingCompleted)
        .op("ResetPeeling", &Self::ResetPeeling);
}

void SimpleDrag3D::onCreate() {
    requireWiring({{"raycastObject", raycastObject}, {"mask", mask}, {"maskParent", maskParent}});
    // With no area every frame would count as all visited and hand over again and again.
    if (listCompltedAreas.empty()) reportWiring("listCompltedAreas holds no area");
    for (size_t i = 0; i < listCompltedAreas.size(); ++i)
        if (!listCompltedAreas[i]) reportWiring("listCompltedAreas[" + std::to_string(i) + "] is not set");
}

void SimpleDrag3D::MaskingCompleted() {
    // The areas stay hidden after completion, so the count has to drop to 0 here: it then differs
    // from the list size, and later drag frames do not hand over again.
    CompltedCount = 0;
    handOver(nextTool, nextToolEvent);
}

void SimpleDrag3D::ResetPeeling() {
    CompltedCount = 0;
    if (!maskParent) return;
    for (engine::GameObject* stamp : maskParent->children()) engine().destroy(stamp);
}

void SimpleDrag3D::visit(engine::Vector3 p) {
    for (size_t i = 0; i < listCompltedAreas.size() && i < kMaxAreas; ++i) {
        engine::GameObject* area = listCompltedAreas[i];
        if (!insideArea(p, area)) continue;
        if (area->activeSelf()) {
            area->setActive(false);
            ++CompltedCount;
        }
        break;
    }
    // With three areas, hiding the third brings the count to 3 and completes the job. The loop
    // stops at kMaxAreas while this test uses the full list size, so the list must not be longer
    // than that.
    if (listCompltedAreas.empty() || CompltedCount != static_cast<int>(listCompltedAreas.size())) return;
    engine::Log::info("Complted");
    MaskingCompleted();
}

void SimpleDrag3D::stamp() {
    if (!raycastObject) return;
    engine::Vector3 back = raycastObject->transformDirection({0, 0, 1}) * 1000.f * -1.f;
    auto hit = engine().physics().raycast({raycastObject->position(), back}, engine::kInfinity,
                                          engine::kDefaultRaycastLayers);
    if (!hit || !hit->collider) return;
    const std::string& name = hit->collider->gameObject()->name();
    engine::Log::info("Did Hit " + name);
    if (name != targetName || !mask) return;
    // A spot an earlier dab covers (the dabs carry 2D colliders) takes none: however long the
    // spatula rubs one spot, the dabs stay as many as the cake has room for.
    if (stamping::onEarlierStamp(engine(), mask, {hit->point.x, hit->point.y})) return;
    stamping::stamp(engine(), *mask, maskParent, {hit->point.x, hit->point.y});
}

void SimpleDrag3D::onPointerDrag() {
    // The target is computed and the event raised even while IsDragWork is false; only visiting,
    // stamping and moving are held back.
    engine::Vector3 target = dragTarget(kDragDepth);
    ActionMoveEvent.raise();
    if (!IsDragWork) return;
    // Visiting comes before the movement test, so a finger held still over an area still counts
    // it.
    visit(gameObject()->position());
    if (!pointerMoved(currentPosition)) return;
    stamp();
    gameObject()->setPosition(target);
}
