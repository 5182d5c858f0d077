/*
 * Turns pointer presses and releases on its object into messages sent by name to another object.
 * The scene supplies the target, the names and the parameters, and both handlers pass the same
 * checks before sending. An empty method name switches off that half.
 */
#include "ui/ButtonClick.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Picking.h"

void ButtonClick::describe(engine::TypeBuilder<ButtonClick>& b) {
    using Self = ButtonClick;
    b.name("ButtonClick")
        .field("TargetObject", &Self::TargetObject)
        .field("ActionUpMethodCall", &Self::ActionUpMethodCall)
        .field("ActionDownMethodCall", &Self::ActionDownMethodCall)
        .field("ItemDownParam", &Self::ItemDownParam)
        .field("ItemUpParam", &Self::ItemUpParam);
}

void ButtonClick::onCreate() {
    // A button with no target and no method names is simply idle, so only a configured message
    // without a receiver is reported.
    if (!TargetObject && (!ActionDownMethodCall.empty() || !ActionUpMethodCall.empty()))
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": TargetObject is not set");
}

bool ButtonClick::pointerOnCollider() const {
    // Any collider under the pointer counts, not just this object's own.
    return engine::pickHit(engine(), engine().input().pointer()).has_value();
}

void ButtonClick::onPointerDown() {
    if (!enabled() || !TargetObject || ActionDownMethodCall.empty() || !pointerOnCollider()) return;
    if (ItemDownParam == "-1") engine().sendMessage(TargetObject, ActionDownMethodCall);
    else engine().sendMessage(TargetObject, ActionDownMethodCall, ItemDownParam);
}

void ButtonClick::onPointerUp() {
    if (!enabled() || !TargetObject || ActionUpMethodCall.empty() || !pointerOnCollider()) return;
    if (ItemUpParam == "-1") engine().sendMessage(TargetObject, ActionUpMethodCall, gameObject());
    else engine().sendMessage(TargetObject, ActionUpMethodCall, ItemUpParam);
}
