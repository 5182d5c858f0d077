#pragma once
// Switches objects on and off when its station is called: the hand-over message
// InitiateObject (which also reaches the station's tool and entrance) activates `activate`
// and deactivates `deactivate`; Leave (an entrance sending the station off stage)
// deactivates `activate` again. It lets a behaviour that works from its first frame, such
// as the finger's peeling, wait for its station and stop when the station is done. Like
// every hand-over it ends the finger's press under way (Engine::endPointerHold).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

class ActivateOnCall : public engine::Behaviour {
public:
    std::vector<engine::GameObject*> activate;
    std::vector<engine::GameObject*> deactivate;

    void InitiateObject() {
        engine().endPointerHold();  // a press held across the call reaches nothing it switches on
        for (engine::GameObject* o : activate)
            if (o) o->setActive(true);
        for (engine::GameObject* o : deactivate)
            if (o) o->setActive(false);
    }
    void Leave() {
        for (engine::GameObject* o : activate)
            if (o) o->setActive(false);
    }

    static void describe(engine::TypeBuilder<ActivateOnCall>& b) {
        b.name("ActivateOnCall")
            .field("activate", &ActivateOnCall::activate)
            .field("deactivate", &ActivateOnCall::deactivate)
            .op("InitiateObject", &ActivateOnCall::InitiateObject)
            .op("Leave", &ActivateOnCall::Leave);
    }
};
