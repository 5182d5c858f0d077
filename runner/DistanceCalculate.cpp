/*
 * Measures the starting distance to a destination once, then reports progress against it on each
 * update through a hook on ProgressCanvas. The flag set at the end of onStart holds updates back
 * until that distance exists.
 */
#include "runner/DistanceCalculate.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "runner/ProgressCanvas.h"

void DistanceCalculate::onStart() {
    if (!destinationPoint) {
        engine::Log::error("DistanceCalculate on \"" + gameObject()->path() + "\": no destinationPoint");
        return;
    }
    engine::Vector3 d = destinationPoint->position() - gameObject()->position();
    if (directionX) initDistance = d.x;
    else if (directionY) initDistance = d.y;
    else if (directionZ) initDistance = d.z;
    else {
        engine::Log::error("There should be a direction");
        return;
    }
    isStartCalculateDistance = true;
}

void DistanceCalculate::onUpdate() {
    if (!isStartCalculateDistance || !destinationPoint) return;
    float remaining = (destinationPoint->position() - gameObject()->position()).length();
    // The starting distance may be negative, hence the inner fabs. Starting 50 away on the axis
    // with 20 remaining gives |1 - 20/50| = 0.6.
    float fill = std::fabs(1 - remaining / std::fabs(initDistance));
    // No way along the axis at the start (or a destination gone): no fraction to show.
    if (!std::isfinite(fill)) return;
    if (ProgressCanvas::delegateFillAmount) ProgressCanvas::delegateFillAmount(fill);
}
