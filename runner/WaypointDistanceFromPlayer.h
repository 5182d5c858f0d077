#pragma once
// Feeds the progress bar with the ring's world X over the finish ring's world X, every frame.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class WaypointDistanceFromPlayer : public engine::Behaviour {
public:
    engine::GameObject* player = nullptr;
    engine::GameObject* vectoryRing = nullptr;
    // totalDis, reachedwaypoint and absoluteEndingValue are kept for the scenes; nothing
    // changes or reads them, but the feeding stops while reachedwaypoint is true.
    std::string totalDis;
    bool reachedwaypoint = false;
    float absoluteEndingValue = 0;

    void onUpdate() override;

    static void describe(engine::TypeBuilder<WaypointDistanceFromPlayer>& b) {
        b.name("WaypointDistanceFromPlayer")
            .field("player", &WaypointDistanceFromPlayer::player)
            .field("vectoryRing", &WaypointDistanceFromPlayer::vectoryRing)
            .field("totalDis", &WaypointDistanceFromPlayer::totalDis)
            .field("reachedwaypoint", &WaypointDistanceFromPlayer::reachedwaypoint)
            .field("absoluteEndingValue", &WaypointDistanceFromPlayer::absoluteEndingValue);
    }
};
