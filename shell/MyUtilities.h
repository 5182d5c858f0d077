#pragma once
// Numeric helpers for scaling by clicks and random placement.
#include "platform/core/Math.h"

class MyUtilities {
public:
    // The step by which a scale grows per click to reach TARGETSCALE in WANTERCLICK clicks.
    static engine::Vector3 GetScalingFactor(int wanterClick, engine::Vector3 targetScale);
    // (random x in [minX, maxX], random y in [minY, maxY], 0), from the engine's generator.
    static engine::Vector3 GetRandomPosition(float minX, float maxX, float minY, float maxY);
};
