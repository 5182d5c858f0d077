#pragma once
// The endless stage's collector, on the ring's collecting trigger and on the finish ring:
// cubes burst and score on "Level1Manager"; any entry into the finish ring
// ("EndingRing(Clone)") wins. No sound and no vibration.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class PlayerColliderController : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider* other) override;

    static void describe(engine::TypeBuilder<PlayerColliderController>& b) { b.name("PlayerColliderController"); }
};
