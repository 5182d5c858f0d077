#pragma once
// Bursts the Explosion of its own object on its first frame (a cube that breaks as soon as it
// appears).
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class Shatter : public engine::Behaviour {
public:
    void onStart() override;

    static void describe(engine::TypeBuilder<Shatter>& b) { b.name("Shatter"); }
};
