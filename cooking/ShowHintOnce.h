#pragma once
// A hand that shows a first-time player what to do with a tool that has no hint of its own:
// `hint` (a HandHint) swipes (or, with `click`, taps) from the first frame when `atStart`,
// else once ShowHint (or the tool's call, InitiateObject) reaches this object, and goes
// away for good at the first press on `tool` (a kitchen drag tool), or at the first press
// anywhere when no tool is given (painting the plate).
//
// Scene keys (defaults): hint, tool (none), click (false), atStart (false).
// Operations: ShowHint, InitiateObject.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Object.h"

class DragTool;
class HandHint;

class ShowHintOnce : public engine::Behaviour {
public:
    HandHint* hint = nullptr;
    engine::GameObject* tool = nullptr;
    bool click = false;
    bool atStart = false;

    void ShowHint();
    void InitiateObject() { ShowHint(); }

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    static void describe(engine::TypeBuilder<ShowHintOnce>& b);

private:
    void hide();

    engine::Ref<DragTool> watched_;
    int downSubscription_ = 0;
    bool shown_ = false, done_ = false;
};
