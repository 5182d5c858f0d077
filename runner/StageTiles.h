#pragma once
// The endless stage's tiles, shared by both level managers: clones the next of the three
// stage parts at POSITION under PARENT and, every third tile made, removes the oldest.
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

struct StageTiles {
    const std::vector<engine::GameObject*>& parts;
    engine::GameObject* parent;
    int& partIndex;
    std::vector<engine::GameObject*>& oldStage;
    int& made;
    int& removeAt;

    void create(engine::Engine& engine, engine::Vector3 position);
};
