#pragma once
// A world button that sends named messages to `TargetObject`: `ActionDownMethodCall` when
// the pointer goes down on it, `ActionUpMethodCall` when that press is released, each only
// while this behaviour is enabled and a collider lies under the pointer. "-1" as a
// parameter means: no argument for the down message, this button's own object for the up
// message; any other text is sent as text.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class ButtonClick : public engine::Behaviour {
public:
    engine::GameObject* TargetObject = nullptr;
    std::string ActionUpMethodCall;
    std::string ActionDownMethodCall;
    std::string ItemDownParam = "-1";
    std::string ItemUpParam = "-1";

    void onCreate() override;
    void onPointerDown() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<ButtonClick>& b);

private:
    bool pointerOnCollider() const;
};
