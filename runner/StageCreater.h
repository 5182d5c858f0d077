#pragma once
// The endless stage's tile trigger: when the ring enters it, the next tile is laid where the
// tile just entered ends (its child "SecondPoint"), through the stage's Level1Manager.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class Collider;
}

class StageCreater : public engine::Behaviour {
public:
    // Kept for the scenes, unused.
    int pipeInitIndexForPositionAdjustment = 0;

    void onTriggerEnter(engine::Collider* other) override;

    static void describe(engine::TypeBuilder<StageCreater>& b) {
        b.name("StageCreater").field("pipeInitIndexForPositionAdjustment", &StageCreater::pipeInitIndexForPositionAdjustment);
    }
};
