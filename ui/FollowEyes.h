#pragma once
// Turns its object every frame so that its +X axis points at the pointer, measured in the
// main camera's viewport (0..1 both ways, so not corrected for the screen's aspect): the
// chef's eyes watching the finger.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class FollowEyes : public engine::Behaviour {
public:
    void onUpdate() override;

    static void describe(engine::TypeBuilder<FollowEyes>& b) { b.name("FollowEyes"); }
};
