#pragma once
// A bar or panel that slides in and out on request, along Y (SetIn, SetOut) or along X
// (SetInX, SetOutX), each over 0.5 s. A UI element (one with a UIImage) moves its anchored
// position, anything else its local position; the two "in" moves log "SetIn".
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class HorizonBarManager : public engine::Behaviour {
public:
    float barInY = 0;
    float barOutY = 0;
    float barInX = 0;
    float barOutX = 0;

    void SetIn();
    void SetOut();
    void SetInX();
    void SetOutX();

    static void describe(engine::TypeBuilder<HorizonBarManager>& b);

private:
    void slide(bool alongX, float to);
};
