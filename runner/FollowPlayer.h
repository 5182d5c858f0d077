#pragma once
// Keeps its object level with the chosen ring: every frame at (ring's world X, 0, 0). When
// created it picks the ring the stored "playerIndex" names under the object tagged
// "PlayerParent" (child 0 for -1, child p for 1 to 4); otherwise the scene's choice stays.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class FollowPlayer : public engine::Behaviour {
public:
    engine::GameObject* whomToFollow = nullptr;

    void onCreate() override;
    void onUpdate() override;

    static void describe(engine::TypeBuilder<FollowPlayer>& b) {
        b.name("FollowPlayer").field("whomToFollow", &FollowPlayer::whomToFollow);
    }
};
