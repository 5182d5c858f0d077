/*
 * Records object hand-overs in order of arrival, so that a test can check which message came, how
 * often and with which object; describe() ties the message names to the handlers that append to
 * the shared list.
 */
#pragma once
// A receiver of the hand-overs that carry the sender's scene object.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kitchen {

struct ObjectReceiver : engine::Behaviour {
    std::vector<std::pair<std::string, engine::GameObject*>> got;  // operation, argument
    void OnTray(engine::GameObject* o) { got.emplace_back("OnTray", o); }
    void OnRack(engine::GameObject* o) { got.emplace_back("OnRack", o); }
    void OnPlate(engine::GameObject* o) { got.emplace_back("OnPlate", o); }
    static void describe(engine::TypeBuilder<ObjectReceiver>& b) {
        // Scene text refers to these strings, as the type and as nextToolEvent.
        b.name("ObjectReceiver")
            .op("OnTray", &ObjectReceiver::OnTray)
            .op("OnRack", &ObjectReceiver::OnRack)
            .op("OnPlate", &ObjectReceiver::OnPlate);
    }
};

}  // namespace kitchen
