#pragma once
// The endless stage's one ring wears the chosen ring skin. On the object whose children are
// the looks (0 the default, then the skins "ring1" to "ring4"): when created it activates
// child p for a stored "playerIndex" p of 1 to 4, and child 0 for anything else.
//
// Unlike the levels' SetPlayer it swaps only what is seen: the ring that travels, collects
// and is followed stays the same object.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class SetRingLook : public engine::Behaviour {
public:
    void onCreate() override;

    static void describe(engine::TypeBuilder<SetRingLook>& b) { b.name("SetRingLook"); }
};
