/*
 * Stateless helpers; only the random position draws on the engine's generator.
 */
#include "shell/MyUtilities.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

engine::Vector3 MyUtilities::GetScalingFactor(int wanterClick, engine::Vector3 targetScale) {
    // A scale of 2 in 4 clicks gives steps of 0.5; wanterClick must not be 0.
    return targetScale / static_cast<float>(wanterClick);
}

engine::Vector3 MyUtilities::GetRandomPosition(float minX, float maxX, float minY, float maxY) {
    engine::Random& random = engine::Engine::current().random();
    float x = random.range(minX, maxX);
    float y = random.range(minY, maxY);
    return {x, y, 0};
}
