#pragma once
// Feeds the progress bar with how far the object has come towards destinationPoint: the
// distance along the first chosen axis at the start is the whole way, and every frame the
// fill is |1 - remaining distance ÷ that way|.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class DistanceCalculate : public engine::Behaviour {
public:
    engine::GameObject* destinationPoint = nullptr;
    // The first one set, in the order X, Y, Z, picks the axis; none set is an error and nothing
    // is fed.
    bool directionX = false;
    bool directionY = false;
    bool directionZ = false;

    void onStart() override;
    void onUpdate() override;

    static void describe(engine::TypeBuilder<DistanceCalculate>& b) {
        b.name("DistanceCalculate")
            .field("destinationPoint", &DistanceCalculate::destinationPoint)
            .field("directionX", &DistanceCalculate::directionX)
            .field("directionY", &DistanceCalculate::directionY)
            .field("directionZ", &DistanceCalculate::directionZ);
    }

private:
    float initDistance = 0;
    bool isStartCalculateDistance = false;
};
