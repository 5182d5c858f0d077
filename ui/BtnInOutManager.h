#pragma once
// An element that slides between an in and an out local position on request, 0.5 s each
// way. On a UI element (an object with a RectTransform) the anchored position moves
// instead, since the layout places UI by it.
//
// Scene keys: BtnInPos, BtnOutPos.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class BtnInOutManager : public engine::Behaviour {
public:
    engine::Vector3 BtnInPos;
    engine::Vector3 BtnOutPos;

    void BtnInn();
    void BtnOut();

    static void describe(engine::TypeBuilder<BtnInOutManager>& b);

private:
    void slideTo(engine::Vector3 to);
};
