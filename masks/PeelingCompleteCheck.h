#pragma once
// Ends a step by counting what enters its trigger volume (the strawberry halves dropped on
// the cake): each 3D collider that enters with a BoxCollider of its own is logged by name,
// has that box collider disabled (so it cannot enter again) and counts once; when the count
// reaches the length of `collionCheckObjs` the hand-over message goes out, once. Any
// object counts, listed or not; an empty list never hands over.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

class PeelingCompleteCheck : public engine::Behaviour {
public:
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;
    // Only its length is used.
    std::vector<engine::GameObject*> collionCheckObjs;
    int collisionCount = 0;

    void onTriggerEnter(engine::Collider* other) override;

    static void describe(engine::TypeBuilder<PeelingCompleteCheck>& b);
};
