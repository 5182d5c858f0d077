/*
 * Sends the next tool its message once, after a delay, by way of a coroutine that handOver starts.
 */
#include "cooking/SlideOutHandOver.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void SlideOutHandOver::describe(engine::TypeBuilder<SlideOutHandOver>& b) {
    using Self = SlideOutHandOver;
    b.name("SlideOutHandOver")
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("delay", &Self::delay)
        .op("SetOut", &Self::SetOut)
        .op("SetOutX", &Self::SetOutX)
        .op("BtnOut", &Self::BtnOut);
}

void SlideOutHandOver::onCreate() {
    if (!nextTool || nextToolEvent.empty())
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": nextTool and nextToolEvent must be set");
}

void SlideOutHandOver::handOver() {
    if (handedOver_) return;
    // Set before the wait begins, so a repeated call during the delay cannot queue a second
    // message.
    handedOver_ = true;
    startSequence("handOver", handOverLater());
}

engine::Task SlideOutHandOver::handOverLater() {
    co_await engine::WaitSeconds{delay};
    // onCreate only logs missing wiring, so it is tested again before sending.
    if (nextTool && !nextToolEvent.empty()) engine().sendMessage(nextTool, nextToolEvent);
}
