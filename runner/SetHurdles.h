#pragma once
// On the object whose children 0 to 4 are the hurdle sets: when created it activates the
// set the stored "hurdleIndex" names (child 0 when no hurdle skin was ever chosen).
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class SetHurdles : public engine::Behaviour {
public:
    void onCreate() override;

    static void describe(engine::TypeBuilder<SetHurdles>& b) { b.name("SetHurdles"); }
};
