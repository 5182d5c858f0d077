#pragma once
// Publishes, as one process-wide flag, whether the pointer travelled more than `threshold`
// screen pixels since the previous sampled frame while the primary button is held. Readers
// call MouseIsMoving() and need no detector of their own; the flag outlives the detector
// and keeps its value while the button is up, so readers test the button themselves.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class DetermineIsMouseMoving : public engine::Behaviour {
public:
    // The travel must be strictly greater.
    float threshold = 0;

    static bool isMouseMoving;
    static bool MouseIsMoving() { return isMouseMoving; }

    DetermineIsMouseMoving() = default;
    // A clone samples from scratch.
    DetermineIsMouseMoving(const DetermineIsMouseMoving& o) : engine::Behaviour(o), threshold(o.threshold) {}

    void onUpdate() override;

    static void resetForTests() { isMouseMoving = false; }

    static void describe(engine::TypeBuilder<DetermineIsMouseMoving>& b) {
        b.name("DetermineIsMouseMoving").field("threshold", &DetermineIsMouseMoving::threshold);
    }

private:
    engine::Vector3 currentMousePos;
};
