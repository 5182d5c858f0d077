/*
 * Lays stage tiles in rotation and trims old ones, keeping its counters in the caller's variables
 * through references.
 */
#include "runner/StageTiles.h"

#include "platform/core/Engine.h"

void StageTiles::create(engine::Engine& engine, engine::Vector3 position) {
    if (partIndex < 0 || partIndex >= static_cast<int>(parts.size()) || !parts[partIndex]) return;
    engine::GameObject* tile = engine.instantiate(*parts[partIndex], parent);
    oldStage.push_back(tile);
    tile->setPosition(position);
    partIndex = partIndex == 2 ? 0 : partIndex + 1;
    made += 1;
    // With removeAt at 3, the third tile removes the first, and the next removal comes at six.
    if (made == removeAt && !oldStage.empty()) {
        engine.destroy(oldStage.front());
        oldStage.erase(oldStage.begin());
        removeAt += 3;
    }
}
