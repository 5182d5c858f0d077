#pragma once
// Passes a hand-over on: `PassOn` sends `nextToolEvent` to `nextTool`. For a tool whose
// messages all go to one receiver (the baked tin's two tasks) when each should start
// something else: the receiver's own behaviours take one message, this one the other.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class PassOn : public engine::Behaviour {
public:
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;

    void PassOnNow();

    static void describe(engine::TypeBuilder<PassOn>& b);
};
