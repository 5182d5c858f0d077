#include "runner/WaypointDistanceFromPlayer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "runner/ProgressCanvas.h"

void WaypointDistanceFromPlayer::onUpdate() {
    if (reachedwaypoint || !player || !vectoryRing) return;
    float fill = player->position().x / vectoryRing->position().x;
    // A finish at X 0 gives no fraction to show.
    if (!std::isfinite(fill)) return;
    if (ProgressCanvas::delegateFillAmount) ProgressCanvas::delegateFillAmount(fill);
}
