/*
 * Runs a hint through two one-way flags: shown_ once it has appeared, done_ once a press has ended
 * it. The press arrives either through a callback on the watched tool, subscribed in onStart and
 * dropped in onDestroy, or by polling the mouse in onUpdate when no tool is set.
 */
#include "cooking/ShowHintOnce.h"

#include "cooking/DragTool.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "ui/HandHint.h"

void ShowHintOnce::describe(engine::TypeBuilder<ShowHintOnce>& b) {
    b.name("ShowHintOnce")
        .field("hint", &ShowHintOnce::hint)
        .field("tool", &ShowHintOnce::tool)
        .field("click", &ShowHintOnce::click)
        .field("atStart", &ShowHintOnce::atStart)
        .op("ShowHint", &ShowHintOnce::ShowHint)
        .op("InitiateObject", &ShowHintOnce::InitiateObject);
}

void ShowHintOnce::onStart() {
    if (!hint) engine::Log::error("ShowHintOnce on \"" + gameObject()->path() + "\": hint is not set");
    if (tool) {
        if (DragTool* watched = tool->getComponent<DragTool>()) {
            watched_ = engine::Ref<DragTool>(watched);
            downSubscription_ = watched->addActionDownEvent([this] { hide(); });
        } else {
            engine::Log::error("ShowHintOnce on \"" + gameObject()->path() + "\": tool has no kitchen tool behaviour");
        }
    }
    if (atStart) ShowHint();
}

void ShowHintOnce::onDestroy() {
    // The callback captures this, so it must not outlive the hint. The Ref yields null once the
    // tool is gone, and then there is nothing to unsubscribe from.
    if (DragTool* watched = watched_.get()) watched->removeActionDownEvent(downSubscription_);
}

void ShowHintOnce::ShowHint() {
    if (shown_ || done_ || !hint) return;
    shown_ = true;
    if (click) hint->ShowClickHint();
    else hint->ShowSwipeHint();
}

// Without a tool, the first press anywhere once the hint shows.
void ShowHintOnce::onUpdate() {
    if (shown_ && !done_ && !tool && engine().input().getMouseButtonDown(0)) hide();
}

void ShowHintOnce::hide() {
    if (done_) return;
    // Set before shown_ is tested: a press on the tool ahead of the hint uses it up, and a later
    // ShowHint does nothing.
    done_ = true;
    if (!shown_ || !hint) return;
    if (click) hint->HideClickHint();
    else hint->HideSwipeHint();
}
