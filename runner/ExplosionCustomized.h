#pragma once
// Throws its own object on its first frame: a push along its own axes, a quick random tilt
// about Z, and removal 2 s later.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class ExplosionCustomized : public engine::Behaviour {
public:
    // In the object's axes.
    engine::Vector3 force;
    float mass = 1;

    void Explode();
    void onStart() override;

    static void describe(engine::TypeBuilder<ExplosionCustomized>& b) {
        b.name("ExplosionCustomized")
            .field("force", &ExplosionCustomized::force)
            .field("mass", &ExplosionCustomized::mass)
            .op("Explode", &ExplosionCustomized::Explode);
    }
};
