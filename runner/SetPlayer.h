#pragma once
// On the object tagged "PlayerParent" whose children are the rings: 0 the default ring
// (tagged "Player"), 1 to 4 the skins "ring1" to "ring4". When created it activates the
// chosen ring and hands it to the level manager as `player`. The first level ever opened
// also does the runner's first-run set-up: default ring, tutorial pending.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class SetPlayer : public engine::Behaviour {
public:
    void onCreate() override;

    static void describe(engine::TypeBuilder<SetPlayer>& b) { b.name("SetPlayer"); }
};
