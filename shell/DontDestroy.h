#pragma once
// Lets scene controls keep an object they pass alive across scene switches.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class DontDestroy : public engine::Behaviour {
public:
    static bool created;  // kept for scenes that refer to it; nothing reads or writes it

    // Marks OBJ persistent; as with every persistent object, its whole tree moves to the root.
    void DoNotDestroy(engine::GameObject* obj);

    static void resetForTests() { created = false; }

    static void describe(engine::TypeBuilder<DontDestroy>& b) {
        b.name("DontDestroy").op("DoNotDestroy", &DontDestroy::DoNotDestroy);
    }
};
