#pragma once
// Hands over to the next station when the object it sits on is slid away: it answers the
// slide behaviours' out messages (SetOut, SetOutX, BtnOut) sent to its object and, `delay`
// seconds later (the slide's time), sends `nextToolEvent` to `nextTool`, once. The toppings
// bar uses it, since both its seventh topping and its Next button end in the bar sliding out.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class SlideOutHandOver : public engine::Behaviour {
public:
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent = "InitiateObject";
    float delay = 0.5f;

    void SetOut() { handOver(); }
    void SetOutX() { handOver(); }
    void BtnOut() { handOver(); }

    void onCreate() override;

    static void describe(engine::TypeBuilder<SlideOutHandOver>& b);

private:
    void handOver();
    engine::Task handOverLater();

    bool handedOver_ = false;
};
