/*
 * Turns one incoming message into another for a chosen object, checking its wiring at each call
 * rather than at creation.
 */
#include "cooking/PassOn.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void PassOn::describe(engine::TypeBuilder<PassOn>& b) {
    // The message name differs from the method's because a C++ member function cannot share its
    // class's name.
    b.name("PassOn")
        .field("nextTool", &PassOn::nextTool)
        .field("nextToolEvent", &PassOn::nextToolEvent)
        .op("PassOn", &PassOn::PassOnNow);
}

void PassOn::PassOnNow() {
    if (!nextTool || nextToolEvent.empty()) {
        engine::Log::error("PassOn on \"" + gameObject()->path() + "\": nothing to pass on to (nextTool, nextToolEvent)");
        return;
    }
    engine().sendMessage(nextTool, nextToolEvent);
}
