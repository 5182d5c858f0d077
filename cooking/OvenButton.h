#pragma once
// The oven's knob: every frame it turns about the world z axis toward the pointer (pressed
// or not), closing the fraction `speed` x frame time of the remaining angle, so a longer
// frame turns it further. `speed` (5 a second) is not a scene key.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class OvenButton : public engine::Behaviour {
public:
    void onUpdate() override;

    static void describe(engine::TypeBuilder<OvenButton>& b) { b.name("OvenButton"); }

private:
    float speed = 5;
};
