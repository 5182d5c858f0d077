#pragma once
// A menu element's entrance: on its first frame it is pushed 1000 units to one side and,
// after `delay`, jumps back onto its place in one arc 500 high within 1 s.
// MoveFromToOrignalPos jumps it onto wherever it is at that moment.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
class RectTransform;
}

class HelperPreTween : public engine::Behaviour {
public:
    // False: pushed left.
    bool isMoveRight = false;
    float delay = 1;
    // Unused.
    float jumpForce = 10;

    void MoveFromToOrignalPos();

    void onCreate() override;
    void onStart() override;

    static void describe(engine::TypeBuilder<HelperPreTween>& b);

private:
    engine::Vector3 originalPosObj;
    engine::RectTransform* originalPosObjRect = nullptr;
};
