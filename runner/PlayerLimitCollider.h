#pragma once
// One of the ring's trigger zones, "TopCol", "BottomCol" or "FrontCol", placed two levels
// below the ring (the ring is its parent's parent). While the top zone touches something
// the ring may not grow, while the bottom zone does it may not shrink; an obstacle volume
// named "TypesGetter" blocks shrinking whichever zone it meets. The front zone breaks the
// ring and loses the level; in the endless stage (a "Level1Manager" and no "cusLevel1Manager"),
// which has no loss, it only bumps: its bump sound (bumpClip, else the destroy sound) and a
// buzz, and the ring travels on whole. Any exit re-enables both directions, even while another zone
// still touches. The finish ring ("EndingRing(Clone)") reaching a zone ends the level.
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Registry.h"

class PlayerController;

class PlayerLimitCollider : public engine::Behaviour {
public:
    engine::AudioClip* bumpClip = nullptr;  // scene key "bumpClip": the endless stage's bump

    void onTriggerEnter(engine::Collider* other) override;
    void onTriggerExit(engine::Collider* other) override;

    static void describe(engine::TypeBuilder<PlayerLimitCollider>& b) {
        b.name("PlayerLimitCollider").field("bumpClip", &PlayerLimitCollider::bumpClip);
    }

private:
    PlayerController* ring() const;
    void bump();
};
