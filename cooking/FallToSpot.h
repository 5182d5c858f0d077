#pragma once
// Drops its object onto a spot under its parent on its first frame: the spot of its place
// among the parent's children (the first child takes spots[0], the next spots[1], ...,
// round again lifted by `lift` each time round), reached over `time` with a bounce. The
// toppings use it, so each lands on the cake beside or on top of the ones before.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class FallToSpot : public engine::Behaviour {
public:
    // Local positions under the parent.
    std::vector<engine::Vector3> spots{engine::Vector3{}};
    engine::Vector3 lift{0, 0.15f, 0};
    float time = 0.6f;

    void onStart() override;

    static void describe(engine::TypeBuilder<FallToSpot>& b);
};
