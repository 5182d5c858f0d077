/*
 * Picks a landing spot once, at start, from the object's place among its siblings and tweens it
 * there, so later changes in sibling order do not move it.
 */
#include "cooking/FallToSpot.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

void FallToSpot::describe(engine::TypeBuilder<FallToSpot>& b) {
    b.name("FallToSpot")
        .field("spots", &FallToSpot::spots)
        .field("lift", &FallToSpot::lift)
        .field("time", &FallToSpot::time);
}

void FallToSpot::onStart() {
    engine::GameObject* parent = gameObject()->parent();
    if (!parent || spots.empty()) {
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": " +
                           (spots.empty() ? "no spots to fall to" : "no parent to fall onto"));
        return;
    }
    size_t place = 0;
    while (place < parent->childCount() && parent->child(place) != gameObject()) ++place;
    // With 3 spots, place 7 takes spots[1] (7 % 3) raised by two lifts (7 / 3). The empty check
    // above keeps both divisions from dividing by zero.
    const engine::Vector3 spot = spots[place % spots.size()] + lift * static_cast<float>(place / spots.size());
    engine().tweens().localMove(gameObject(), spot, time, {.ease = engine::Ease::OutBounce});
}
