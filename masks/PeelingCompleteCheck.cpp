/*
 * Counts 3D objects entering a trigger volume and sends one message when the count equals the
 * list's length.
 */
#include "masks/PeelingCompleteCheck.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"

void PeelingCompleteCheck::describe(engine::TypeBuilder<PeelingCompleteCheck>& b) {
    using Self = PeelingCompleteCheck;
    b.name("PeelingCompleteCheck")
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("collionCheckObjs", &Self::collionCheckObjs)
        .field("collisionCount", &Self::collisionCount);
}

void PeelingCompleteCheck::onTriggerEnter(engine::Collider* other) {
    if (!other || other->is2D()) return;
    engine::GameObject* entering = other->gameObject();
    engine::Log::info(entering->name());
    // The box is looked up on the object, so it need not be the collider that entered; without one
    // nothing counts.
    auto* box = entering->getComponent<engine::BoxCollider>();
    if (!box) return;
    box->setEnabled(false);
    ++collisionCount;
    // Equality keeps the message single: with two listed, the second entry sends it and a third
    // makes 3.
    if (collisionCount == static_cast<int>(collionCheckObjs.size()) && nextTool)
        engine().sendMessage(nextTool, nextToolEvent, {}, true);
}
