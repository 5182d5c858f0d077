#pragma once
// An element that slides between two local positions on request, over 0.5 s each way.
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
};
