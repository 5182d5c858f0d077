#pragma once
// A menu element's entrance: on its first frame it is pushed 1000 units to one side and,
// after `delay`, jumps back onto its place in one arc 500 high within 1 s.
// MoveFromToOrignalPos jumps it onto wherever it is at that moment.
//
// Scene keys (defaults): isMoveRight (false: pushed left), delay (1), jumpForce (10, unused).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
class RectTransform;
}

class HelperPreTween : public engine::Behaviour {
public:
    bool isMoveRight = false;
    float delay = 1;
    float jumpForce = 10;

    void MoveFromToOrignalPos();

    void onCreate() override;
    void onStart() override;

    static void describe(engine::TypeBuilder<HelperPreTween>& b);

private:
    engine::Vector3 originalPosObj;
    engine::RectTransform* originalPosObjRect = nullptr;
};
